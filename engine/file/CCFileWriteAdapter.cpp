#include "engine/file/CCFileWriteAdapter.h"

#include "engine/file/CCEndian.h"
#include "engine/platform/FileSystem.h"

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr auto kReadWrite = std::ios::in | std::ios::out | std::ios::binary;

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

CCFileWriteAdapter::CCFileWriteAdapter() { m_buffer.reserve(kBufferBytes); }

CCFileWriteAdapter::~CCFileWriteAdapter() { Close(); }

bool CCFileWriteAdapter::Exists(const char* name) {
  const std::optional<orx::platform::FileStatus> status = orx::platform::GetFileStatus(OrEmpty(name));
  return status && !status->isDirectory && std::fstream(OrEmpty(name), kReadWrite).is_open();
}

bool CCFileWriteAdapter::Create(const char* name) {
  std::ofstream file(OrEmpty(name), std::ios::out | std::ios::trunc | std::ios::binary);
  return file.is_open();
}

bool CCFileWriteAdapter::Open(const char* name) {
  Close();
  if (!Exists(name) && !Create(name)) return false;
  m_stream.open(OrEmpty(name), kReadWrite);
  if (!m_stream.is_open()) return false;
  m_stream.seekp(0, std::ios::end);
  m_bufferStart = static_cast<std::int64_t>(m_stream.tellp());
  return m_bufferStart >= 0;
}

std::int64_t CCFileWriteAdapter::GetFileSize(const char* name) {
  const std::optional<orx::platform::FileStatus> status = orx::platform::GetFileStatus(OrEmpty(name));
  return status && !status->isDirectory ? status->size : -1;
}

std::int64_t CCFileWriteAdapter::GetPosition() {
  if (m_bufferStart < 0) return -1;
  return m_bufferStart + static_cast<std::int64_t>(m_buffer.size());
}

bool CCFileWriteAdapter::Close() {
  const bool ok = !m_stream.is_open() || Flush();
  if (m_stream.is_open()) m_stream.close();
  m_stream.clear();
  m_buffer.clear();
  m_bufferStart = -1;
  return ok;
}

bool CCFileWriteAdapter::RemoveFile(const char* name) { return orx::platform::RemoveFile(OrEmpty(name)); }

void CCFileWriteAdapter::WriteText(const char* text) { WriteText(std::string_view(OrEmpty(text))); }

void CCFileWriteAdapter::WriteText(std::string_view bytes) {
  if (m_bufferStart < 0) return;
  m_buffer.append(bytes);
  FlushWhenFull();
}

void CCFileWriteAdapter::WriteByte(int value) {
  if (m_bufferStart < 0) return;
  m_buffer += static_cast<char>(value & 0xFF);
  FlushWhenFull();
}

void CCFileWriteAdapter::WriteInt16(std::uint16_t value) {
  if (m_bufferStart < 0) return;
  CCEndian::AppendInt16(m_buffer, value);
  FlushWhenFull();
}

void CCFileWriteAdapter::WriteInt32(std::uint32_t value) {
  if (m_bufferStart < 0) return;
  CCEndian::AppendInt32(m_buffer, value);
  FlushWhenFull();
}

void CCFileWriteAdapter::FlushWhenFull() {
  if (m_buffer.size() >= kBufferBytes) Flush();
}

void CCFileWriteAdapter::SeekFromEnd(std::int64_t n) {
  if (!Flush()) return;
  m_stream.seekp(-n, std::ios::end);
  const std::int64_t position = m_stream.fail() ? -1 : static_cast<std::int64_t>(m_stream.tellp());
  m_bufferStart = position;
}

bool CCFileWriteAdapter::Flush() {
  if (m_bufferStart < 0) return false;
  if (m_buffer.empty()) return true;
  m_stream.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
  m_stream.flush();
  if (m_stream.fail()) {
    m_bufferStart = -1;
    return false;
  }
  m_bufferStart += static_cast<std::int64_t>(m_buffer.size());
  m_buffer.clear();
  return true;
}
