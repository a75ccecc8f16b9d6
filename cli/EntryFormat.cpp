#include "cli/EntryFormat.h"

#include <cstdio>

#include "cli/TimeArgument.h"
#include "engine/base/JsonText.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/time/CCTime.h"

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
  out += buffer;
}

}  // namespace

void AppendTerminalSafe(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8Length(text, at);
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length == 0) {
      AppendHex(out, "\\x", byte, 2);
      ++at;
    } else if (c1) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[at + 1]), 2);
      at += 2;
    } else if (length == 1 && ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F)) {
      switch (byte) {
        case 0x1B:
          out += "\\e";
          break;
        case '\r':
          out += "\\r";
          break;
        case 0x07:
          out += "\\a";
          break;
        default:
          AppendHex(out, "\\x", byte, 2);
          break;
      }
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
}

void AppendTextLine(std::string& out, const PrintedEntry& entry, bool terminal) {
  const auto value = [&out, terminal](std::string_view text) {
    if (terminal) {
      AppendTerminalSafe(out, text);
    } else {
      out += text;
    }
  };
  out += FormatLevelLetters(entry.level);
  out += '\t';
  out += CCTime(entry.time).FormatDateTime();
  out += '\t';
  value(entry.module);
  out += '\t';
  value(entry.logCase);
  out += '\t';
  value(entry.text);
  out += '\n';
}

void AppendJsonLine(std::string& out, const PrintedEntry& entry) {
  out += "{\"time\":\"";
  out += FormatIsoTime(entry.time);
  out += "\",\"level\":";
  out += std::to_string(entry.level);
  out += ",\"levels\":\"";
  out += FormatLevelLetters(entry.level);
  out += "\",\"module\":\"";
  AppendJsonString(out, entry.module);
  out += "\",\"case\":\"";
  AppendJsonString(out, entry.logCase);
  out += "\",\"text\":\"";
  AppendJsonString(out, entry.text);
  out += "\"}\n";
}
