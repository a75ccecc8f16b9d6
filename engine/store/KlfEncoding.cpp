#include "engine/store/KlfEncoding.h"

#include <algorithm>
#include <limits>

namespace {

void AppendHeaderLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += value;
  out += '\0';
  out += '\n';
}

void AppendNamesLine(std::string& out, std::string_view key,
                     const std::vector<std::string>& names) {
  out += key;
  for (const std::string& name : names) {
    // A tab would split the name in two for a reader and shift every later index, a line feed
    // would look like the end of the header line: both are written as a blank. A CR stays: a
    // header line ends at its NUL.
    const std::size_t start = out.size();
    out += name;
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
        [](char c) { return c == '\t' || c == '\n'; }, ' ');
    out += '\t';
  }
  out += '\0';
  out += '\n';
}

// Integers least significant byte first, at bytes[offset].
void StoreUInt16(char* bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void StoreUInt32(char* bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint16_t IndexField(std::int64_t index) {
  return index >= 0 && index < kKlfUnknownIndex ? static_cast<std::uint16_t>(index)
                                                : kKlfUnknownIndex;
}

}  // namespace

void AppendKlfHeader(std::string& out, const KlfHeaderFields& header) {
  AppendHeaderLine(out, "[LOG-HEADER]", {});
  AppendHeaderLine(out, "LogInfo=", header.logInfo);
  AppendHeaderLine(out, "Computer=", header.computer);
  AppendHeaderLine(out, "Application=", header.application);
  AppendHeaderLine(out, "LogChannel=", header.channel);
  AppendNamesLine(out, "Modules=", header.modules);
  AppendNamesLine(out, "Cases=", header.cases);
  AppendHeaderLine(out, "[LOG-DATA]", {});
}

void AppendKlfRecord(std::string& out, const KlfRecordFields& record) {
  const std::string_view text = record.text.substr(0, kKlfMaxTextLength);
  const auto level = static_cast<std::uint16_t>(std::clamp<std::int16_t>(record.level, 1, 15));
  // The time field is unsigned: it reads every existing file alike and lasts until 2106.
  const auto time = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(record.time, 0, std::numeric_limits<std::uint32_t>::max()));
  // The fixed part is put together first and appended at once.
  char fixed[kKlfFixedLength];
  StoreUInt16(fixed, 0, level);
  StoreUInt32(fixed, 2, time);
  StoreUInt16(fixed, 6, IndexField(record.moduleIndex));
  StoreUInt16(fixed, 8, IndexField(record.caseIndex));
  StoreUInt16(fixed, 10, static_cast<std::uint16_t>(text.size() + 1));
  StoreUInt16(fixed, 12, 0);
  out.append(fixed, sizeof fixed);
  out += text;
  out += '\0';
}
