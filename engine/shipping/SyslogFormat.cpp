/*
 * Assembles a syslog message by appending to the caller's buffer: priority and header, then the
 * message element, the parameters and the text. Each part has its own cleaning rule: header fields
 * and names replace unsuitable characters, while parameter values keep theirs and are escaped. The
 * size limit is applied as the parts are added, so the order of the steps decides what is given
 * up.
 */
#include "engine/shipping/SyslogFormat.h"

namespace {

constexpr std::size_t kMaxSdName = 32;

// Space (32) is excluded because it separates header fields. Bytes of 128 and up fail whether char
// is signed or not.
bool IsPrintable(char c) {
  return c >= 33 && c <= 126;
}

// A header field: printable ASCII only, at most maxLength, "-" when empty.
void AppendHeaderField(std::string& out, std::string_view value, std::size_t maxLength) {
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
    sdName += IsPrintable(c) && c != '=' && c != ']' && c != '"' ? c : '_';
  }
  return sdName.empty() ? "_" : sdName;
}

void AppendSdValue(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '"' || c == '\\' || c == ']') out += '\\';
    out += c;
  }
}

void AppendSyslogMessage(std::string& out, const SyslogOrigin& origin,
                         const ShippedMessage& message, std::size_t maxBytes) {
  // The limit covers only what this call appends, so sizes are measured from here and not from the
  // start of out.
  const std::size_t start = out.size();
  out += '<';
  // Facility 1 with an error level (severity 3) gives 1 * 8 + 3 = 11.
  out += std::to_string(origin.facility * 8 + SyslogSeverity(message.level));
  out += ">1";
  // Outside this range the year would not have four digits or the time is negative; the field is
  // then "-".
  const bool validTime = message.time >= 0 && message.time < 253402300800;  // before year 10000
  AppendHeaderField(out, validTime ? Rfc3339Utc(message.time) : "", 64);
  AppendHeaderField(out, origin.hostName, 255);
  AppendHeaderField(out, origin.appName, 48);
  AppendHeaderField(out, std::to_string(origin.processId), 128);
  out += " - ";
  out += MessageElement(origin, message);
  std::string params = ParamsElement(message);
  const std::size_t fixed = out.size() - start;
  // The parameters go as a whole, since a cut element would lack its closing bracket. With a limit
  // of 400, 300 bytes so far and 200 of parameters, they are dropped and the text gets 99 bytes.
  if (maxBytes > 0 && fixed + params.size() > maxBytes) params.clear();
  out += params;
  if (message.text.empty()) return;
  std::string_view text = message.text;
  if (maxBytes > 0) {
    // The extra 1 is the space before the text: with 90 bytes used and a limit of 100, 9 bytes of
    // text fit.
    const std::size_t used = out.size() - start + 1;
    text = text.substr(0, used < maxBytes ? maxBytes - used : 0);
  }
  if (!text.empty()) {
    out += ' ';
    out += text;
  }
  // Takes effect only when the header and message element alone exceed the limit; the text was
  // already cut to fit.
  if (maxBytes > 0 && out.size() - start > maxBytes) out.resize(start + maxBytes);
}
