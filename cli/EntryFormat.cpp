#include "cli/EntryFormat.h"

#include <cstdio>

#include "cli/TimeArgument.h"
#include "engine/console/ConsoleFormat.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/time/CCTime.h"
#include "viewer/core/MessageParameters.h"

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
  out += buffer;
}

// The length of the UTF-8 sequence at text[position]; 0 when the bytes there are not UTF-8.
std::size_t Utf8Length(std::string_view text, std::size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  std::size_t length = 0;
  unsigned minimum = 0;
  unsigned code = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (position + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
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

void AppendJsonString(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(at, length));
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, "\\u", byte, 4);
    } else {
      out += static_cast<char>(byte);
    }
    at += length;
  }
}

void AppendTextLine(std::string& out, const PrintedEntry& entry, bool terminal, bool colour) {
  const auto value = [&out, terminal](std::string_view text) {
    if (terminal) {
      AppendTerminalSafe(out, text);
    } else {
      out += text;
    }
  };
  if (!entry.source.empty()) {
    value(entry.source);
    out += '\t';
  }
  const std::string_view levelColour = terminal && colour ? ConsoleLevelColour(entry.level) : "";
  if (levelColour.empty()) {
    out += FormatLevelLetters(entry.level);
  } else {
    out.append("\x1b[").append(levelColour).append("m");
    out.append(FormatLevelLetters(entry.level)).append("\x1b[0m");
  }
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

void AppendJsonLine(std::string& out, const PrintedEntry& entry, const EntrySource& source) {
  const MessageParameters parsed = MessageParameters::Parse(entry.text);
  out += '{';
  if (!entry.source.empty()) {
    out += "\"source\":\"";
    AppendJsonString(out, entry.source);
    out += "\",";
  }
  out += "\"time\":\"";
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
  AppendJsonString(out, parsed.text);
  out += "\",\"params\":{";
  const char* separator = "\"";
  for (const auto& [name, value] : parsed.parameters) {
    out += separator;
    separator = ",\"";
    AppendJsonString(out, name);
    out += "\":\"";
    AppendJsonString(out, value);
    out += '"';
  }
  for (const auto& [name, value] : {std::pair("},\"host\":\"", source.host),
                                    std::pair("\",\"application\":\"", source.application),
                                    std::pair("\",\"channel\":\"", source.channel)}) {
    out += name;
    AppendJsonString(out, value);
  }
  out += "\"}\n";
}
