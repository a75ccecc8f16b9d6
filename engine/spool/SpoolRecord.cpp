/*
 * Turns spool records into the bytes of a spool file and back. AppendRecord writes a body through
 * Put and PutString, then fills in its length in front and adds the CRC behind; ParseSpool checks
 * the magic and walks the entries, handing a body to DecodeBody once its checksum matches.
 * AppendRecord, EncodedSize and DecodeBody spell out the same layout, so a changed field has to
 * change in all three.
 */
#include "engine/spool/SpoolRecord.h"

#include <array>

namespace orx::spool {

namespace {

// Works a byte at a time from a table built once, on the first call; an entry holds the result of
// eight single-bit steps for its index.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
      entries[i] = value;
    }
    return entries;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes)
    crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Shifting out the low byte first makes the result independent of the machine's byte order: a
// 16-bit 0x0102 becomes 02 01.
template <class Unsigned>
void Put(std::string& out, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i))));
}

void PutString(std::string& out, std::string_view value) {
  Put(out, static_cast<std::uint32_t>(value.size()));
  out.append(value);
}

// Consumes bytes from the front of a view it does not own. A failed String may already have taken
// the size, so callers stop at the first false.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_rest(bytes) {}
  template <class Unsigned>
  bool Get(Unsigned& value) {
    if (m_rest.size() < sizeof(Unsigned)) return false;
    value = 0;
    // The cast through uint8_t keeps a char such as 0xFF from sign-extending into the higher
    // bytes.
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
      value |= static_cast<Unsigned>(static_cast<Unsigned>(static_cast<std::uint8_t>(m_rest[i]))
                                     << (8 * i));
    m_rest.remove_prefix(sizeof(Unsigned));
    return true;
  }
  bool Bytes(std::size_t size, std::string& value) {
    if (m_rest.size() < size) return false;
    value.assign(m_rest.substr(0, size));
    m_rest.remove_prefix(size);
    return true;
  }
  bool String(std::string& value) {
    std::uint32_t size = 0;
    return Get(size) && Bytes(size, value);
  }
  bool AtEnd() const { return m_rest.empty(); }

 private:
  std::string_view m_rest;
};

bool DecodeBody(std::string_view body, SpoolRecord& record) {
  Reader reader(body);
  std::uint8_t identitySize = 0;
  std::uint64_t time = 0;
  std::uint16_t level = 0;
  std::uint32_t parameterCount = 0;
  if (!reader.Get(identitySize) || (identitySize != 0 && identitySize != 16) ||
      !reader.Bytes(identitySize, record.identity) || !reader.Get(record.sequence) ||
      !reader.Get(time) || !reader.Get(level) || !reader.String(record.module) ||
      !reader.String(record.logCase) || !reader.String(record.text) ||
      !reader.Get(record.plainLength) || record.plainLength > record.text.size() ||
      !reader.Get(parameterCount))
    return false;
  record.time = static_cast<std::int64_t>(time);
  record.level = static_cast<std::int16_t>(level);
  // Nothing is reserved from the count, which may be wrong: the loop ends at the first pair the
  // body cannot supply.
  for (std::uint32_t i = 0; i < parameterCount; ++i) {
    std::pair<std::string, std::string> parameter;
    if (!reader.String(parameter.first) || !reader.String(parameter.second)) return false;
    record.parameters.push_back(std::move(parameter));
  }
  // Leftover bytes mean the body does not follow the layout, so they reject it too.
  return reader.AtEnd();
}

}  // namespace

void AppendRecord(std::string& out, const SpoolRecord& record) {
  const std::size_t sizeAt = out.size();
  Put(out, std::uint32_t{0});
  const std::size_t bodyAt = out.size();
  Put(out, static_cast<std::uint8_t>(record.identity.size()));
  out.append(record.identity);
  Put(out, record.sequence);
  Put(out, static_cast<std::uint64_t>(record.time));
  Put(out, static_cast<std::uint16_t>(record.level));
  PutString(out, record.module);
  PutString(out, record.logCase);
  PutString(out, record.text);
  Put(out, record.plainLength);
  Put(out, static_cast<std::uint32_t>(record.parameters.size()));
  for (const auto& [name, value] : record.parameters) {
    PutString(out, name);
    PutString(out, value);
  }
  const auto bodySize = static_cast<std::uint32_t>(out.size() - bodyAt);
  // Patched by index, since out may have been reallocated while the body grew. With no identity,
  // empty strings and no parameters, bodySize is 39 and the whole entry 47 bytes, as EncodedSize
  // gives.
  for (std::size_t i = 0; i < 4; ++i) out[sizeAt + i] = static_cast<char>(bodySize >> (8 * i));
  Put(out, Crc32(std::string_view(out).substr(bodyAt)));
}

std::size_t EncodedSize(const SpoolRecord& record) {
  std::size_t size = 4 + 1 + record.identity.size() + 8 + 8 + 2 + 12 + record.module.size() +
                     record.logCase.size() + record.text.size() + 4 + 4 + 4;
  for (const auto& [name, value] : record.parameters) size += 8 + name.size() + value.size();
  return size;
}

bool ParseSpool(std::string_view bytes, std::vector<SpoolRecord>& records, std::string& error) {
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    error = "not a spool file";
    return false;
  }
  Reader reader(bytes.substr(kMagic.size()));
  while (!reader.AtEnd()) {
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::string body;
    SpoolRecord record;
    // The limit is tested before Bytes, so an oversized length is refused without copying a body.
    if (!reader.Get(size) || size > kMaxRecordSize || !reader.Bytes(size, body) ||
        !reader.Get(crc)) {
      error = "record " + std::to_string(records.size() + 1) + " is cut short";
      return false;
    }
    if (crc != Crc32(body) || !DecodeBody(body, record)) {
      error = "record " + std::to_string(records.size() + 1) + " is damaged";
      return false;
    }
    records.push_back(std::move(record));
  }
  return true;
}

}  // namespace orx::spool
