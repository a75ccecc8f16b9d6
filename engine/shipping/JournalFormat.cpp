/*
 * Builds journal entries in memory, without sending them. AppendJournalEntry writes the fixed
 * fields first and then the named parameters, passing each parameter name through
 * JournalFieldName; AppendJournalField chooses the text or the length-prefixed form by the value.
 * Everything is appended, so the caller clears the buffer between entries.
 */
#include "engine/shipping/JournalFormat.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kMaxFieldName = 64;

}  // namespace

void AppendJournalField(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  if (value.find('\n') == std::string_view::npos) {
    out += '=';
    out += value;
  } else {
    out += '\n';
    std::uint64_t length = value.size();
    // Shifting out the low byte first gives the same order on any host: the value "a\nb" has
    // length 3, written as one byte 3 and seven zero bytes.
    for (int byte = 0; byte < 8; ++byte) {
      out += static_cast<char>(length & 0xff);
      length >>= 8;
    }
    out += value;
  }
  out += '\n';
}

std::string JournalFieldName(std::string_view prefix, std::string_view name) {
  std::string field(prefix);
  // Works on bytes, so "user id" becomes "USER_ID" and a two-byte UTF-8 letter becomes two
  // underscores.
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    field += allowed ? c : '_';
  }
  // The prefix counts toward the limit: after "ORX_PARAM_" 54 characters remain, and longer names
  // that differ only beyond them end up as the same field name.
  field.resize(std::min(field.size(), kMaxFieldName));
  return field;
}

void AppendJournalEntry(std::string& out, std::string_view identifier, std::string_view channel,
                        const ShippedMessage& message) {
  AppendJournalField(out, "MESSAGE", message.text);
  AppendJournalField(out, "PRIORITY", std::to_string(SyslogSeverity(message.level)));
  AppendJournalField(out, "SYSLOG_IDENTIFIER", identifier);
  AppendJournalField(out, "ORX_MODULE", message.module);
  AppendJournalField(out, "ORX_CASE", message.logCase);
  AppendJournalField(out, "ORX_CHANNEL", channel);
  AppendJournalField(out, "ORX_LEVEL", std::to_string(message.level));
  if (message.time >= 0) AppendJournalField(out, "ORX_TIME", Rfc3339Utc(message.time));
  if (message.parameters == nullptr) return;
  for (const auto& [name, value] : *message.parameters)
    AppendJournalField(out, JournalFieldName("ORX_PARAM_", name), value);
}
