#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One message kept in a channel's spool: every field an output needs to send it again as the
// first process would have, including its place in the log server's numbered stream.
struct SpoolRecord {
  // The stream's 16-byte identity and the message's number in it (SVRCOM); empty and 0 for
  // outputs without a duplicate check.
  std::string identity;
  std::uint64_t sequence = 0;
  std::int64_t time = 0;  // seconds since 1970 UTC
  std::int16_t level = 0;
  std::string module;
  std::string logCase;
  std::string text;               // as the message carried it, parameter block included
  std::uint32_t plainLength = 0;  // bytes of text before the parameter block
  std::vector<std::pair<std::string, std::string>> parameters;  // named parameters, by name
};

// The spool file format (docs/reliability.md, "Spool"): the 8 bytes "ORXSPOL1", then one entry
// per record: u32 body size, the body, u32 CRC-32 of the body; all numbers little-endian.
// Body: u8 identity size (0 or 16) and the identity, u64 sequence, i64 time, i16 level, the
// strings module, case and text (u32 size and bytes each), u32 plain length, u32 parameter count
// and that many pairs of strings (name, value).
namespace orx::spool {

inline constexpr std::string_view kMagic = "ORXSPOL1";
// Largest body of one record: bounds what a damaged file can make a reader allocate.
inline constexpr std::uint32_t kMaxRecordSize = 64u << 20;

// Appends the encoded entry of record to out (the magic is not included).
void AppendRecord(std::string& out, const SpoolRecord& record);
// The encoded size of one entry.
std::size_t EncodedSize(const SpoolRecord& record);
// Decodes a whole spool file. False with the reason (and records left as far as they were read)
// when the magic is missing or any entry is cut short, oversized or fails its checksum.
bool ParseSpool(std::string_view bytes, std::vector<SpoolRecord>& records, std::string& error);

}  // namespace orx::spool
