/*
 * Reads a text file line by line through one open reader and answers file and directory questions
 * through the platform layer. Open stores the name and Close resets the end flag, so ReadLine and
 * ReadLineInSection continue from a shared position. Contains and Exists use readers of their own
 * and leave that position alone.
 */
#include "engine/file/CCFileReadAdapter.h"

#include <string_view>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"

namespace {

const char* OrEmpty(const char* text) {
  return text ? text : "";
}

// Reads one line into buffer, dropping one carriage return before its line feed; atEnd is set
// when the end of the file ended the line. False on a read error.
bool NextLine(orx::platform::RegularFileReader& file, std::string& buffer, bool& atEnd) {
  if (!file.ReadLine(buffer, atEnd)) return false;
  if (!buffer.empty() && buffer.back() == '\r') buffer.pop_back();
  return true;
}

}  // namespace

bool CCFileReadAdapter::Open(const char* name) {
  // Closing first also clears m_atEnd, without which ReadLine would refuse the newly opened file.
  Close();
  m_name.Assign(name);
  return m_file.Open(m_name.Text());
}

bool CCFileReadAdapter::Close() {
  m_file.Close();
  m_atEnd = false;
  return true;
}

bool CCFileReadAdapter::Exists(const char* name) {
  return orx::platform::RegularFileReader().Open(OrEmpty(name));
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
  // The last line is delivered in the call that sets m_atEnd; the call after it stops here with
  // -1.
  if (!m_file.IsOpen() || m_atEnd) return -1;
  if (!NextLine(m_file, m_lineBuffer, m_atEnd)) {
    // A read error counts as the end, so later calls keep returning -1 until Open or Close.
    m_atEnd = true;
    return -1;
  }
  line = CCStrStream(std::string_view(m_lineBuffer));
  return line.Length();
}

int CCFileReadAdapter::Contains(const char* text) {
  const std::string_view wanted = OrEmpty(text);
  orx::platform::RegularFileReader file;
  if (wanted.empty() || !file.Open(m_name.Text())) return 0;
  std::string buffer;
  bool atEnd = false;
  // Testing atEnd before the read means the last line, which sets it, is still searched.
  while (!atEnd && NextLine(file, buffer, atEnd)) {
    if (buffer.find(wanted) != std::string::npos) return 1;
  }
  return 0;
}

int CCFileReadAdapter::ReadLineInSection(CCStrStream& line) {
  // The header stays unread, so repeated calls return -1 until ReadLine takes it.
  if (m_file.IsOpen() && !m_atEnd && m_file.Peek() == '[') {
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
