#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte encoding of KLF log files: a header of eight text lines, each ended by a byte 0 and a
// line feed, followed by one binary record per message, integers least significant byte first.

// Bytes of a record in front of its text.
inline constexpr std::size_t kKlfFixedLength = 14;
// Longest message text a record carries; longer texts are cut to it.
inline constexpr std::size_t kKlfMaxTextLength = 65534;
// Module or case index written for a name the channel's list does not hold.
inline constexpr std::uint16_t kKlfUnknownIndex = 65535;

struct KlfHeaderFields {
  std::string_view logInfo;
  std::string_view computer;
  std::string_view application;
  std::string_view channel;
  std::vector<std::string> modules;  // in index order
  std::vector<std::string> cases;    // in index order
};

struct KlfRecordFields {
  std::int16_t level = 0;
  std::int64_t time = 0;          // seconds since 1970 UTC
  std::int64_t moduleIndex = -1;  // -1: not in the list
  std::int64_t caseIndex = -1;
  std::string_view text{};
};

// Appends the eight header lines to out.
void AppendKlfHeader(std::string& out, const KlfHeaderFields& header);

// Appends one record to out: the level clamped to 1..15, the time as unsigned 32-bit seconds,
// indices outside 0..65534 as 65535, the text cut to 65534 bytes and ended by a byte 0.
void AppendKlfRecord(std::string& out, const KlfRecordFields& record);
