#include "engine/file/CCFileWriteAdapter.h"

#include <algorithm>

#include "engine/file/CCEndian.h"
#include "engine/platform/FileSystem.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;
constexpr auto kReadWrite = std::ios::in | std::ios::out | std::ios::binary;

const char* OrEmpty(const char* text) {
  return text ? text : "";
}

}  // namespace

CCFileWriteAdapter::CCFileWriteAdapter() {
  m_buffer.reserve(kBufferBytes);
}

CCFileWriteAdapter::~CCFileWriteAdapter() {
  CCFileWriteAdapter::Close();  // this class's own: a derived part is gone already
}

bool CCFileWriteAdapter::Exists(const char* name) {
  const std::optional<orx::platform::FileStatus> status =
      orx::platform::GetFileStatus(OrEmpty(name));
  return status && !status->isDirectory && std::fstream(OrEmpty(name), kReadWrite).is_open();
}

bool CCFileWriteAdapter::Create(const char* name) {
  std::ofstream file(OrEmpty(name), std::ios::out | std::ios::trunc | std::ios::binary);
  return file.is_open();
}

bool CCFileWriteAdapter::CreateNew(const char* name) {
  return orx::platform::CreateNewFile(OrEmpty(name));
}

bool CCFileWriteAdapter::Open(const char* name) {
  Close();
  if (!Exists(name) && !Create(name)) return false;
  m_stream.open(OrEmpty(name), kReadWrite);
  if (!m_stream.is_open()) return false;
  m_stream.seekp(0, std::ios::end);
  m_bufferStart = static_cast<std::int64_t>(m_stream.tellp());
  m_fileEnd = m_bufferStart;
  return m_bufferStart >= 0;
}

std::int64_t CCFileWriteAdapter::GetFileSize(const char* name) {
  const std::optional<orx::platform::FileStatus> status =
      orx::platform::GetFileStatus(OrEmpty(name));
  return status && !status->isDirectory ? status->size : -1;
}

std::int64_t CCFileWriteAdapter::GetPosition() {
  if (m_bufferStart < 0) return -1;
  return m_bufferStart + static_cast<std::int64_t>(m_writeOffset);
}

bool CCFileWriteAdapter::Close() {
  bool ok = !m_stream.is_open() || Flush();
  if (m_stream.is_open()) {
    // A network file system may report a failed write only when the file is closed.
    m_stream.close();
    ok = ok && !m_stream.fail();
  }
  m_stream.clear();
  m_buffer.clear();
  m_writeOffset = 0;
  m_bufferStart = -1;
  m_fileEnd = -1;
  return ok;
}

bool CCFileWriteAdapter::RemoveFile(const char* name) {
  return orx::platform::RemoveFile(OrEmpty(name));
}

void CCFileWriteAdapter::WriteText(const char* text) {
  WriteText(std::string_view(OrEmpty(text)));
}

// Writes at the write position inside the buffer: over buffered bytes that a SeekFromEnd went
// back over, and appended after them.
void CCFileWriteAdapter::WriteText(std::string_view bytes) {
  if (m_bufferStart < 0) return;
  const std::size_t overwritten = std::min(bytes.size(), m_buffer.size() - m_writeOffset);
  m_buffer.replace(m_writeOffset, overwritten, bytes.data(), bytes.size());
  m_writeOffset += bytes.size();
  FlushWhenFull();
}

void CCFileWriteAdapter::WriteByte(int value) {
  const char byte = static_cast<char>(value & 0xFF);
  WriteText(std::string_view(&byte, 1));
}

void CCFileWriteAdapter::WriteInt16(std::uint16_t value) {
  std::string bytes;
  CCEndian::AppendInt16(bytes, value);
  WriteText(std::string_view(bytes));
}

void CCFileWriteAdapter::WriteInt32(std::uint32_t value) {
  std::string bytes;
  CCEndian::AppendInt32(bytes, value);
  WriteText(std::string_view(bytes));
}

void CCFileWriteAdapter::FlushWhenFull() {
  if (m_buffer.size() >= kBufferBytes) Flush();
}

void CCFileWriteAdapter::SeekFromEnd(std::int64_t n) {
  if (m_bufferStart < 0) return;
  // When buffered bytes reach the end of the file and the new position lies within them, only
  // the write position moves: rewriting a file's tail after every record costs no system call.
  // m_fileEnd is never below the file's real end (others may only cut the file, and only at or
  // after a flush), so buffered bytes reaching it do hold the end.
  const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_buffer.size());
  const std::int64_t target = bufferEnd - n;
  if (!m_buffer.empty() && bufferEnd >= m_fileEnd && n >= 0 && target >= m_bufferStart) {
    m_writeOffset = static_cast<std::size_t>(target - m_bufferStart);
    return;
  }
  if (!Flush()) return;
  m_stream.seekp(-n, std::ios::end);
  const std::int64_t position = m_stream.fail() ? -1 : static_cast<std::int64_t>(m_stream.tellp());
  m_bufferStart = position;
  m_fileEnd = position < 0 ? -1 : position + n;
}

bool CCFileWriteAdapter::Flush() {
  if (m_bufferStart < 0) return false;
  if (m_buffer.empty()) return true;
  m_stream.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
  m_stream.flush();
  const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_buffer.size());
  const std::int64_t position = m_bufferStart + static_cast<std::int64_t>(m_writeOffset);
  // Bytes after the write position were written too; the next write goes back over them.
  if (position != bufferEnd) m_stream.seekp(position);
  if (m_stream.fail()) {
    m_bufferStart = -1;
    return false;
  }
  m_fileEnd = std::max(m_fileEnd, bufferEnd);
  m_bufferStart = position;
  m_buffer.clear();
  m_writeOffset = 0;
  return true;
}
