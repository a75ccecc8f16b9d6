/*
 * Turns values into the bytes of length-prefixed frames and reads them back with bounds checks. A
 * FrameWriter collects a payload behind a reserved header, and Frame fills in the length before
 * sending. On the receiving side PeekFrame judges the length, then a FrameReader takes the values
 * in the order they were written. The hello and batch record functions come in write and read
 * pairs that must keep the same field order.
 */
#include "engine/serverlink/ServerProtocol.h"

#include <algorithm>
#include <cstring>

namespace orx::protocol {

namespace {

template <class Unsigned>
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, Unsigned value) {
  // Shifting puts the low byte first whatever the host's byte order: the 16-bit value 0x0102 goes
  // out as 02 01.
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Needs at least sizeof(Unsigned) bytes, which the callers check. Each byte is widened before its
// shift, or the high bytes of a 64-bit value would be lost.
template <class Unsigned>
Unsigned FromLittleEndian(std::span<const std::uint8_t> bytes) {
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    value |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[i]) << (8 * i));
  return value;
}

constexpr std::size_t kStringHeaderSize = 4;

}  // namespace

// The four header bytes are reserved here, which is why PayloadSize subtracts them and PatchU32
// adds them to its offset.
FrameWriter::FrameWriter() : m_bytes(kFrameHeaderSize, 0) {}

FrameWriter& FrameWriter::Bool(bool value) {
  m_bytes.push_back(value ? 1 : 0);
  return *this;
}

FrameWriter& FrameWriter::U16(std::uint16_t value) {
  AppendLittleEndian(m_bytes, value);
  return *this;
}

FrameWriter& FrameWriter::Short(std::int16_t value) {
  return U16(static_cast<std::uint16_t>(value));
}

FrameWriter& FrameWriter::U32(std::uint32_t value) {
  AppendLittleEndian(m_bytes, value);
  return *this;
}

FrameWriter& FrameWriter::Long(std::int64_t value) {
  AppendLittleEndian(m_bytes, static_cast<std::uint64_t>(value));
  return *this;
}

FrameWriter& FrameWriter::String(std::string_view value) {
  // BatchRecordSize applies the same cut, so the two must change together.
  const std::size_t size = std::min<std::size_t>(value.size(), kMaxStringSize);
  U32(static_cast<std::uint32_t>(size));
  m_bytes.insert(m_bytes.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size));
  return *this;
}

FrameWriter& FrameWriter::NullString() {
  return U32(kNullString);
}

FrameWriter& FrameWriter::Raw(std::span<const std::uint8_t> bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

void FrameWriter::PatchU32(std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    m_bytes[kFrameHeaderSize + offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The returned span points into the writer's own buffer, so use it before appending again, as
// growth may move the bytes.
std::span<const std::uint8_t> FrameWriter::Frame() {
  const auto size = static_cast<std::uint32_t>(PayloadSize());
  for (std::size_t i = 0; i < kFrameHeaderSize; ++i)
    m_bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
  return m_bytes;
}

void FrameWriter::Clear() {
  m_bytes.resize(kFrameHeaderSize);
}

bool FrameReader::Take(std::size_t size, std::span<const std::uint8_t>& bytes) {
  if (m_rest.size() < size) return false;
  bytes = m_rest.first(size);
  m_rest = m_rest.subspan(size);
  return true;
}

bool FrameReader::Bool(bool& value) {
  std::span<const std::uint8_t> bytes;
  // The value is tested before the byte is taken, so a byte other than 0 or 1 is not consumed.
  if (m_rest.empty() || m_rest[0] > 1 || !Take(1, bytes)) return false;
  value = bytes[0] == 1;
  return true;
}

bool FrameReader::U16(std::uint16_t& value) {
  std::span<const std::uint8_t> bytes;
  if (!Take(2, bytes)) return false;
  value = FromLittleEndian<std::uint16_t>(bytes);
  return true;
}

bool FrameReader::Short(std::int16_t& value) {
  std::uint16_t raw = 0;
  if (!U16(raw)) return false;
  value = static_cast<std::int16_t>(raw);
  return true;
}

bool FrameReader::U32(std::uint32_t& value) {
  std::span<const std::uint8_t> bytes;
  if (!Take(4, bytes)) return false;
  value = FromLittleEndian<std::uint32_t>(bytes);
  return true;
}

bool FrameReader::Long(std::int64_t& value) {
  std::span<const std::uint8_t> bytes;
  if (!Take(8, bytes)) return false;
  value = static_cast<std::int64_t>(FromLittleEndian<std::uint64_t>(bytes));
  return true;
}

bool FrameReader::String(std::optional<std::string>& value) {
  if (m_rest.size() < kStringHeaderSize) return false;
  const auto size = FromLittleEndian<std::uint32_t>(m_rest);
  // Tested ahead of the size limit, which the null marker would exceed.
  if (size == kNullString) {
    m_rest = m_rest.subspan(kStringHeaderSize);
    value.reset();
    return true;
  }
  // The header is subtracted from what is left, which the first check keeps from going below zero.
  if (size > kMaxStringSize || m_rest.size() - kStringHeaderSize < size) return false;
  const auto bytes = m_rest.subspan(kStringHeaderSize, size);
  value.emplace(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  m_rest = m_rest.subspan(kStringHeaderSize + size);
  return true;
}

bool FrameReader::Text(std::string& value) {
  std::optional<std::string> read;
  if (!String(read)) return false;
  value = read ? std::move(*read) : std::string();
  return true;
}

bool FrameReader::Magic() {
  std::span<const std::uint8_t> bytes;
  if (m_rest.size() < sizeof(kMagic) || std::memcmp(m_rest.data(), kMagic, sizeof(kMagic)) != 0)
    return false;
  return Take(sizeof(kMagic), bytes);
}

FrameStatus PeekFrame(std::span<const std::uint8_t> buffer, std::uint32_t& payloadSize) {
  if (buffer.size() < kFrameHeaderSize) return FrameStatus::Incomplete;
  // Set as soon as the header is there, even if the payload is not: ServerConnection passes the
  // header alone and uses this size to read the rest.
  payloadSize = FromLittleEndian<std::uint32_t>(buffer);
  if (payloadSize > kMaxFrameSize) return FrameStatus::Oversized;
  return buffer.size() - kFrameHeaderSize >= payloadSize ? FrameStatus::Complete
                                                         : FrameStatus::Incomplete;
}

void WriteClientHello(FrameWriter& frame, const ClientHello& hello) {
  frame.Raw(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof(kMagic)))
      .U16(hello.lowest)
      .U16(hello.highest)
      .String(hello.token);
}

bool ReadClientHello(FrameReader& reader, ClientHello& hello) {
  return reader.Magic() && reader.U16(hello.lowest) && reader.U16(hello.highest) &&
         reader.Text(hello.token) && reader.AtEnd();
}

void WriteServerHello(FrameWriter& frame, const ServerHello& hello) {
  frame.Raw(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof(kMagic)))
      .U16(static_cast<std::uint16_t>(hello.status))
      .U16(hello.version)
      .String(hello.serverVersion);
}

bool ReadServerHello(FrameReader& reader, ServerHello& hello) {
  std::uint16_t status = 0;
  if (!reader.Magic() || !reader.U16(status) || !reader.U16(hello.version) ||
      !reader.Text(hello.serverVersion) || !reader.AtEnd())
    return false;
  // A number with no enumerator is kept as it is; the client's switch then matches no case and
  // reports an unexpected answer.
  hello.status = static_cast<HelloStatus>(status);
  return true;
}

// A client speaking 1 to 5 gets min(5, 2) = 2, one speaking only 1 gets 1, and 3 to 4 gets
// nothing. A reversed range is turned down too.
std::optional<std::uint16_t> ChooseVersion(const ClientHello& hello) {
  if (hello.lowest > kVersion || hello.highest < kLowestVersion || hello.lowest > hello.highest)
    return std::nullopt;
  return std::min(hello.highest, kVersion);
}

std::size_t BatchRecordSize(std::string_view module, std::string_view logCase,
                            std::string_view text) {
  const auto stringSize = [](std::string_view value) {
    return kStringHeaderSize + std::min<std::size_t>(value.size(), kMaxStringSize);
  };
  // Module abc, an empty case and text hello make 8 + 7 + 4 + 9 + 2 = 30 bytes. The sum must match
  // WriteBatchRecord, because WriteBatch relies on it to stay within the frame limit.
  return 8 + stringSize(module) + stringSize(logCase) + stringSize(text) + 2;
}

void WriteBatchRecord(FrameWriter& frame, std::int64_t timeStamp, std::string_view module,
                      std::string_view logCase, std::string_view text, std::int16_t level) {
  frame.Long(timeStamp).String(module).String(logCase).String(text).Short(level);
}

// Stops at the first field that fails, with the earlier ones already overwritten.
bool ReadBatchRecord(FrameReader& reader, LogRecord& record) {
  return reader.Long(record.timeStamp) && reader.Text(record.module) &&
         reader.Text(record.logCase) && reader.Text(record.text) && reader.Short(record.level);
}

}  // namespace orx::protocol
