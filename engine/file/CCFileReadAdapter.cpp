#include "engine/file/CCFileReadAdapter.h"

#include <string_view>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"

namespace {

const char* OrEmpty(const char* text) {
  return text ? text : "";
}

bool IsReadableFile(const char* name) {
  const std::optional<orx::platform::FileStatus> status =
      orx::platform::GetFileStatus(OrEmpty(name));
  return status && !status->isDirectory;
}

// Reads one line into buffer; atEnd is set when the end of the file ended the line. False on a
// read error.
bool NextLine(std::istream& stream, std::string& buffer, bool& atEnd) {
  // getline leaves the buffer alone when the stream is already at its end.
  buffer.clear();
  std::getline(stream, buffer);
  atEnd = stream.eof();
  if (!atEnd && stream.fail()) return false;
  if (!buffer.empty() && buffer.back() == '\r') buffer.pop_back();
  return true;
}

}  // namespace

bool CCFileReadAdapter::Open(const char* name) {
  Close();
  m_name.Assign(name);
  if (!IsReadableFile(name)) return false;
  m_stream.open(m_name.Text(), std::ios::in | std::ios::binary);
  return m_stream.is_open();
}

bool CCFileReadAdapter::Close() {
  if (m_stream.is_open()) m_stream.close();
  m_stream.clear();
  m_atEnd = false;
  return true;
}

bool CCFileReadAdapter::Exists(const char* name) {
  return IsReadableFile(name) &&
         std::ifstream(OrEmpty(name), std::ios::in | std::ios::binary).is_open();
}

std::int64_t CCFileReadAdapter::GetFileSize(const char* name) {
  const std::optional<orx::platform::FileStatus> status =
      orx::platform::GetFileStatus(OrEmpty(name));
  return status ? status->size : 0;
}

bool CCFileReadAdapter::RemoveFile(const char* name) {
  return orx::platform::RemoveFile(OrEmpty(name));
}

bool CCFileReadAdapter::RemoveDirectory(const char* name) {
  return orx::platform::RemoveDirectory(OrEmpty(name));
}

int CCFileReadAdapter::ReadLine(CCStrStream& line) {
  line.Assign("");
  if (!m_stream.is_open() || m_atEnd) return -1;
  if (!NextLine(m_stream, m_lineBuffer, m_atEnd)) {
    m_atEnd = true;
    return -1;
  }
  line = CCStrStream(std::string_view(m_lineBuffer));
  return line.Length();
}

int CCFileReadAdapter::Contains(const char* text) {
  const std::string_view wanted = OrEmpty(text);
  if (wanted.empty() || !IsReadableFile(m_name.Text())) return 0;
  std::ifstream stream(m_name.Text(), std::ios::in | std::ios::binary);
  std::string buffer;
  bool atEnd = false;
  while (stream.is_open() && !atEnd && NextLine(stream, buffer, atEnd)) {
    if (buffer.find(wanted) != std::string::npos) return 1;
  }
  return 0;
}

int CCFileReadAdapter::ReadLineInSection(CCStrStream& line) {
  if (m_stream.is_open() && !m_atEnd && m_stream.peek() == '[') {
    line.Assign("");
    return -1;
  }
  return ReadLine(line);
}

bool CCFileReadAdapter::ListDirectory(const char* directory, const char* pattern,
                                      CCStrStreamList& names) {
  names.Clear();
  std::vector<std::string> found;
  if (!orx::platform::ListDirectory(OrEmpty(directory), OrEmpty(pattern), found)) return false;
  for (const std::string& name : found) names.Append(CCStrStream(std::string_view(name)));
  return true;
}

CCTime CCFileReadAdapter::GetModificationTime(const char* name) const {
  const std::optional<orx::platform::FileStatus> status =
      orx::platform::GetFileStatus(OrEmpty(name));
  return CCTime(status ? status->modificationTime : 0);
}
