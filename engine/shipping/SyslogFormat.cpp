/*
 * Renders a shipped message as syslog text in a structured and a traditional form, appended to the
 * caller's string. Both begin with a priority computed from facility and severity; small helpers
 * then write the fields and replace or escape characters that would end a field early. The
 * structured form puts the message fields and the parameters into two bracketed elements, while
 * the traditional one writes module, case and parameters as plain text. The string may already
 * hold data, so size limits count from where the new message begins.
 */
#include "engine/shipping/SyslogFormat.h"

#include <cstdio>
#include <ctime>

#include "engine/logging/LogValueFormat.h"
#include "engine/platform/LocalTime.h"

namespace {

constexpr std::size_t kMaxSdName = 32;
constexpr std::size_t kMaxTag = 32;

// Leaves out the space (32), which separates header fields, and the bytes of multi-byte UTF-8
// characters, whether char is signed or not.
bool IsPrintable(char c) {
  return c >= 33 && c <= 126;
}

// The tag is followed by "[PID]:", so these three characters would blur where it ends.
bool IsPrintableTagChar(char c) {
  return IsPrintable(c) && c != '[' && c != ']' && c != ':';
}

// "Mmm dd HH:MM:SS " in local time, as syslog(3) writes it; nothing for an invalid time.
void AppendTraditionalTime(std::string& out, std::int64_t seconds) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm parts{};
  if (seconds < 0 || !orx::platform::ToLocalTime(seconds, parts) || parts.tm_mon < 0 ||
      parts.tm_mon > 11)
    return;
  char text[32];
  std::snprintf(text, sizeof(text), "%s %2d %02d:%02d:%02d ", kMonths[parts.tm_mon], parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
  out += text;
}

void AppendTag(std::string& out, std::string_view name) {
  if (name.empty()) {
    out += '-';
    return;
  }
  for (char c : name.substr(0, kMaxTag)) {
    out += IsPrintableTagChar(c) ? c : '_';
  }
}

// A header field: printable ASCII only, at most maxLength, "-" when empty.
void AppendHeaderField(std::string& out, std::string_view value, std::size_t maxLength) {
  // The field brings its own separator, and a space inside the value becomes '_': "my host" is
  // written as "my_host" and stays one field.
  out += ' ';
  if (value.empty()) {
    out += '-';
    return;
  }
  for (char c : value.substr(0, maxLength)) out += IsPrintable(c) ? c : '_';
}

void AppendParam(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += SyslogSdName(name);
  out += "=\"";
  AppendSdValue(out, value);
  out += '"';
}

std::string MessageElement(const SyslogOrigin& origin, const ShippedMessage& message) {
  std::string element = "[";
  element += kSyslogMessageSdId;
  AppendParam(element, "module", message.module);
  AppendParam(element, "case", message.logCase);
  AppendParam(element, "channel", origin.channel);
  AppendParam(element, "level", std::to_string(message.level));
  element += ']';
  return element;
}

std::string ParamsElement(const ShippedMessage& message) {
  // Null gives no element at all, while an empty map still gives one that holds only its id.
  if (message.parameters == nullptr) return {};
  std::string element = "[";
  element += kSyslogParamsSdId;
  for (const auto& [name, value] : *message.parameters) AppendParam(element, name, value);
  element += ']';
  return element;
}

}  // namespace

std::string SyslogSdName(std::string_view name) {
  std::string sdName;
  for (char c : name.substr(0, kMaxSdName)) {
    // These characters would end the name or its element early: "a=b]" becomes "a_b_".
    sdName += IsPrintable(c) && c != '=' && c != ']' && c != '"' ? c : '_';
  }
  return sdName.empty() ? "_" : sdName;
}

void AppendSdValue(std::string& out, std::string_view value) {
  for (char c : value) {
    // The value a"b] is written as a\"b\], so it cannot close its own quotes or the element.
    if (c == '"' || c == '\\' || c == ']') out += '\\';
    out += c;
  }
}

void AppendSyslogMessage(std::string& out, const SyslogOrigin& origin,
                         const ShippedMessage& message, std::size_t maxBytes) {
  const std::size_t start = out.size();
  out += '<';
  // Facility 1 with an error (severity 3) gives 1 * 8 + 3 = 11, written as <11>.
  out += std::to_string(origin.facility * 8 + SyslogSeverity(message.level));
  out += ">1";
  // The timestamp has room for a four-digit year only. An invalid time is passed on as an empty
  // value, which AppendHeaderField writes as "-".
  const bool validTime = message.time >= 0 && message.time < 253402300800;  // before year 10000
  AppendHeaderField(out, validTime ? Rfc3339Utc(message.time) : "", 64);
  AppendHeaderField(out, origin.hostName, 255);
  AppendHeaderField(out, origin.appName, 48);
  AppendHeaderField(out, std::to_string(origin.processId), 128);
  out += " - ";
  out += MessageElement(origin, message);
  std::string params = ParamsElement(message);
  const std::size_t fixed = out.size() - start;
  // The parameters go in whole or not at all, since a cut element would lack its closing bracket.
  // With maxBytes 1024, fixed 200 and 900 bytes of parameters, the sum of 1100 is too much and
  // they are dropped.
  if (maxBytes > 0 && fixed + params.size() > maxBytes) params.clear();
  out += params;
  if (message.text.empty()) return;
  std::string_view text = message.text;
  if (maxBytes > 0) {
    // The 1 is the space before the text: after 200 bytes, a limit of 1024 leaves 823 for the
    // text.
    const std::size_t used = out.size() - start + 1;
    text = text.substr(0, used < maxBytes ? maxBytes - used : 0);
  }
  if (!text.empty()) {
    out += ' ';
    out += text;
  }
  if (maxBytes > 0 && out.size() - start > maxBytes) out.resize(start + maxBytes);
}

void AppendTraditionalSyslogMessage(std::string& out, const SyslogOrigin& origin,
                                    const ShippedMessage& message, std::size_t maxBytes) {
  const std::size_t start = out.size();
  out += '<';
  out += std::to_string(origin.facility * 8 + SyslogSeverity(message.level));
  out += '>';
  AppendTraditionalTime(out, message.time);
  AppendTag(out, origin.appName);
  out += '[';
  out += std::to_string(origin.processId);
  out += "]: [";
  out += message.module;
  out += '/';
  out += message.logCase;
  out += "] ";
  out += message.text;
  if (message.parameters != nullptr) {
    out += " {";
    AppendParameterList(out, *message.parameters,
                        [](std::string& text, std::string_view value) { text += value; });
    out += '}';
  }
  // The marker takes 6 bytes, so a limit of 1000 keeps at most 994 bytes of the message. If the
  // first byte to go continues a character, end moves back to where that character starts and it
  // is dropped whole.
  if (maxBytes > kSyslogCutMarker.size() && out.size() - start > maxBytes) {
    // Cut where a character begins, never inside a UTF-8 sequence.
    std::size_t end = start + maxBytes - kSyslogCutMarker.size();
    while (end > start && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    out += kSyslogCutMarker;
  }
}
