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

void AppendNamesLine(std::string& out, std::string_view key, const std::vector<std::string>& names) {
  out += key;
  for (const std::string& name : names) {
    out += name;
    out += '\t';
  }
  out += '\0';
  out += '\n';
}

void AppendUInt16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void AppendUInt32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint16_t IndexField(std::int64_t index) {
  return index >= 0 && index < kKlfUnknownIndex ? static_cast<std::uint16_t>(index) : kKlfUnknownIndex;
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
  AppendUInt16(out, level);
  AppendUInt32(out, time);
  AppendUInt16(out, IndexField(record.moduleIndex));
  AppendUInt16(out, IndexField(record.caseIndex));
  AppendUInt16(out, static_cast<std::uint16_t>(text.size() + 1));
  AppendUInt16(out, 0);
  out += text;
  out += '\0';
}
