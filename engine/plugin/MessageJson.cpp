/*
 * Writes one message as JSON text by appending to the caller's string, with no intermediate
 * document. Values that are text go through AppendJsonString; numbers are written bare. The record
 * must be numbered beforehand, because its identity and sequence form both the last members and
 * the message id.
 */
#include "engine/plugin/MessageJson.h"

#include <string_view>

#include "engine/base/JsonText.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/shipping/ShippedMessage.h"

namespace {

// Two digits per byte, high half first: 0xA7 becomes "a7", and a 16-byte identity 32 digits.
std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    hex += kDigits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

// Starts with a comma, so it can only follow another member; the name is not escaped and must be a
// plain literal.
void AppendMember(std::string& out, const char* name, std::string_view value) {
  out += ",\"";
  out += name;
  out += "\":\"";
  AppendJsonString(out, value);
  out += '"';
}

}  // namespace

void AppendMessageJson(std::string& out, const SpoolRecord& record, const MessageOrigin& origin) {
  out += "{\"time\":\"";
  out += Rfc3339Utc(record.time);
  out += "\",\"level\":";
  out += std::to_string(record.level);
  AppendMember(out, "levels", FormatLevelLetters(record.level));
  AppendMember(out, "module", record.module);
  AppendMember(out, "case", record.logCase);
  // Cuts the text at plainLength, leaving out the parameter block without copying the string.
  AppendMember(out, "text", std::string_view(record.text).substr(0, record.plainLength));
  out += ",\"params\":{";
  for (std::size_t i = 0; i < record.parameters.size(); ++i) {
    // Without parameters the result is an empty object, "params":{}.
    if (i > 0) out += ',';
    out += '"';
    AppendJsonString(out, record.parameters[i].first);
    out += "\":\"";
    AppendJsonString(out, record.parameters[i].second);
    out += '"';
  }
  out += '}';
  AppendMember(out, "host", origin.host);
  AppendMember(out, "application", origin.application);
  AppendMember(out, "channel", origin.channel);
  out += ",\"pid\":";
  out += std::to_string(origin.processId);
  AppendMember(out, "client", HexOf(record.identity));
  out += ",\"seq\":";
  out += std::to_string(record.sequence);
  out += '}';
}

std::string MessageId(const SpoolRecord& record) {
  return HexOf(record.identity) + "-" + std::to_string(record.sequence);
}
