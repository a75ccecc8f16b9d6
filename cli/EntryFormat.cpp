/*
 * Formats one log entry as a tab-separated text line or as a JSON object on a line, appending to a
 * string the caller owns. Text values go through AppendTextValue, which escapes them only for a
 * terminal, and names are first cut to the engine's limit. JSON output splits the message into
 * text and parameters, and shares the name cut but uses JSON escaping instead.
 */
#include "cli/EntryFormat.h"

#include <cstdio>

#include "cli/TimeArgument.h"
#include "engine/base/JsonText.h"
#include "engine/console/ConsoleFormat.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/logging/NameLimit.h"
#include "engine/time/CCTime.h"
#include "viewer/core/MessageParameters.h"
#include "viewer/core/Utf8Text.h"

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
  out += buffer;
}

// The code point of the UTF-8 sequence of length bytes at text[position].
unsigned CodePoint(std::string_view text, std::size_t position, std::size_t length) {
  // Indexed by the sequence length, 1 to 4, to strip the length bits of the lead byte. For E2 80
  // AE: 0xE2 & 0x0F is 2, then 0x80, then 0x202E.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  unsigned code = static_cast<unsigned char>(text[position]) & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
  }
  return code;
}

// Characters that change how a terminal lays out what follows, or that show nothing: the
// bidirectional embeddings, overrides and isolates and their marks, zero-width characters, and
// the line and paragraph separators.
bool IsLayoutControl(unsigned code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         (code >= 0x200B && code <= 0x200F) || code == 0x2028 || code == 0x2029 || code == 0x2060 ||
         code == 0x061C || code == 0xFEFF || code == 0x180E;
}

// name, cut to the engine's name limit at a character boundary when it is longer; cut says so.
std::string_view BoundedShownName(std::string_view name, bool& cut) {
  cut = name.size() > kMaxNameLength;
  if (!cut) return name;
  // name[end] is the first byte dropped, and it exists because name is longer than the limit.
  // While it is a continuation byte the cut moves back: with a three-byte character at 1022 to
  // 1024 and a limit of 1024, end stops at 1022 and the whole character goes.
  std::size_t end = kMaxNameLength;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

constexpr std::string_view kCutMark = "\xE2\x80\xA6";  // U+2026, after a cut name

}  // namespace

void AppendTerminalSafe(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceLength(text, at);
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    // Tested first, since the later branches rely on a valid sequence. A lone byte 9B becomes
    // "\x9b" here, and the encoded form C2 9B gives the same output in the next branch.
    if (length == 0) {
      AppendHex(out, "\\x", byte, 2);
      ++at;
    } else if (c1) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[at + 1]), 2);
      at += 2;
    } else if (length > 1 && IsLayoutControl(CodePoint(text, at, length))) {
      // Four digits are enough, as the characters IsLayoutControl accepts all lie below U+10000.
      AppendHex(out, "\\u", CodePoint(text, at, length), 4);
      at += length;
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

void AppendTextValue(std::string& out, std::string_view text, bool terminal) {
  if (terminal) {
    AppendTerminalSafe(out, text);
  } else {
    out += text;
  }
}

void AppendTextName(std::string& out, std::string_view name, bool terminal) {
  bool cut = false;
  // The cut comes before the escaping, so the limit applies to the name's own bytes and no escape
  // is split; the printed form can be longer.
  AppendTextValue(out, BoundedShownName(name, cut), terminal);
  if (cut) out += kCutMark;
}

void AppendTextLine(std::string& out, const PrintedEntry& entry, bool terminal, bool colour) {
  if (!entry.source.empty()) {
    AppendTextValue(out, entry.source, terminal);
    out += '\t';
  }
  // Empty without a terminal, without colour, or when the level has no colour. The colour
  // sequences are appended directly, because AppendTerminalSafe would turn their ESC into "\e".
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
  AppendTextName(out, entry.module, terminal);
  out += '\t';
  AppendTextName(out, entry.logCase, terminal);
  out += '\t';
  AppendTextValue(out, entry.text, terminal);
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
  const auto name = [&out](std::string_view text) {
    bool cut = false;
    AppendJsonString(out, BoundedShownName(text, cut));
    if (cut) out += kCutMark;
  };
  out += "\",\"module\":\"";
  name(entry.module);
  out += "\",\"case\":\"";
  name(entry.logCase);
  out += "\",\"text\":\"";
  AppendJsonString(out, parsed.text);
  out += "\",\"params\":{";
  // Starts as the opening quote of the first key and then gains a comma: a=1 and b=2 give
  // {"a":"1","b":"2"}, with no trailing comma.
  const char* separator = "\"";
  for (const auto& [key, value] : parsed.parameters) {
    out += separator;
    separator = ",\"";
    AppendJsonString(out, key);
    out += "\":\"";
    AppendJsonString(out, value);
    out += '"';
  }
  // Each key text also closes what came before it: the first ends the params object, the others
  // end the previous string value. The last value is closed after the loop.
  for (const auto& [key, value] : {std::pair("},\"host\":\"", source.host),
                                   std::pair("\",\"application\":\"", source.application),
                                   std::pair("\",\"channel\":\"", source.channel)}) {
    out += key;
    AppendJsonString(out, value);
  }
  out += "\"}\n";
}
