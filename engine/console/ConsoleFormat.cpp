/*
 * Turns log messages into console text, appended to a string that the caller owns. Append picks
 * the layout fixed at construction: a compact line put together here, or the built-in text
 * template, whose body is prepared once in the constructor and filled in for each message. Both
 * layouts share the helpers for levels, values and the cached time stamp, so colour and escaping
 * follow the same rules in either.
 */
#include "engine/console/ConsoleFormat.h"

#include <cstdio>

#include "engine/logging/CCLogObject.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/store/BuiltinTemplates.h"
#include "engine/store/TemplateSections.h"
#include "engine/time/CCTime.h"

namespace {

// The enumerators index kBodyNames and select the case in AppendTextBody, so both lists must keep
// the same order.
enum BodyVariable : std::size_t { kLevel, kTimestamp, kModule, kCase, kText };
constexpr std::string_view kBodyNames[] = {"$Level$", "$Timestamp$", "$Module$", "$Case$",
                                           "$Text$"};

// The colour (SGR parameters) of each level bit, most severe first: the first bit set decides.
struct LevelColour {
  std::int16_t bit;
  std::string_view colour;
};
constexpr LevelColour kLevelColours[] = {{8, "1;97;41"}, {4, "1;31"}, {2, "33"}, {1, "32"}};

// The TXT body with "\n" for its line breaks.
std::string ConsoleBody() {
  std::string body = ParseLineTemplate(BuiltinTemplateTXT()).body;
  std::string lines;
  for (char c : body) {
    if (c != '\r') lines += c;
  }
  return lines;
}

}  // namespace

std::string_view ConsoleLevelColour(std::int16_t level) {
  // Level -1, which the null message answers, has every bit set and would otherwise take the
  // colour of bit 8.
  if (level < 0) return "";
  for (const LevelColour& style : kLevelColours) {
    if ((level & style.bit) != 0) return style.colour;
  }
  return "";
}

// Colour needs a terminal too, but m_terminal is kept apart because control characters are escaped
// there even with colour off.
ConsoleFormat::ConsoleFormat(ConsoleLayout layout, bool terminal, bool colour)
    : m_layout(layout),
      m_terminal(terminal),
      m_colour(terminal && colour),
      m_body(ConsoleBody(), kBodyNames, true) {}

void ConsoleFormat::Append(std::string& out, CCBaseLog& message) {
  if (m_layout == ConsoleLayout::Compact) {
    AppendCompact(out, message);
  } else {
    AppendTextBody(out, message);
  }
}

void ConsoleFormat::AppendCompact(std::string& out, CCBaseLog& message) {
  const std::int16_t level = message.GetLogLevel();
  out += TimestampText(message.GetTime());
  out += ' ';
  const std::string_view name = FormatLevelName(level);
  AppendLevel(out, level, name);
  // Pads the level to eight columns: a five-letter name gets three spaces, one of seven or more
  // gets a single space. The name's own length is used, since colour codes take up no column.
  out.append(name.size() < 7 ? 8 - name.size() : 1, ' ');
  AppendValue(out, message.GetModule());
  out += '/';
  AppendValue(out, message.GetCase());
  out += "  ";
  auto* object = dynamic_cast<CCLogObject*>(&message);
  if (object == nullptr) {
    AppendValue(out, message.GetText());
    out += '\n';
    return;
  }
  AppendValue(out, object->PlainText());
  if (const auto* parameters = object->Parameters()) {
    out += " {";
    AppendParameterList(out, *parameters, [this](std::string& text, std::string_view value) {
      AppendValue(text, value);
    });
    out += '}';
  }
  out += '\n';
}

void ConsoleFormat::AppendTextBody(std::string& out, CCBaseLog& message) {
  m_body.AppendTo(out, [this, &message](std::string& text, std::size_t variable) {
    switch (variable) {
      case kLevel:
        AppendLevel(text, message.GetLogLevel(), FormatLevelLetters(message.GetLogLevel()));
        break;
      case kTimestamp:
        text += TimestampText(message.GetTime());
        break;
      case kModule:
        AppendValue(text, message.GetModule());
        break;
      case kCase:
        AppendValue(text, message.GetCase());
        break;
      case kText:
        AppendValue(text, message.GetText());
        break;
    }
  });
}

void ConsoleFormat::AppendLevel(std::string& out, std::int16_t level, std::string_view name) const {
  const std::string_view colour = m_colour ? ConsoleLevelColour(level) : "";
  if (colour.empty()) {
    out += name;
    return;
  }
  // The closing reset keeps the colour from running into the text that follows. These codes bypass
  // AppendValue, which would escape them on a terminal.
  out.append("\x1b[").append(colour).append("m").append(name).append("\x1b[0m");
}

// A carriage return in front of a line feed is left out: texts made on other systems (and the
// parameter block) would otherwise end their lines twice on a terminal.
void ConsoleFormat::AppendValue(std::string& out, std::string_view text) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative where char is
    // signed and pass for control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (m_terminal && ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Messages of one second share their time stamp text: local time is converted once a second.
const std::string& ConsoleFormat::TimestampText(std::int64_t seconds) {
  // An empty text means nothing is cached yet, so a first message at second -1, the initial
  // m_timestampSeconds, is still converted.
  if (m_timestampText.empty() || seconds != m_timestampSeconds) {
    m_timestampSeconds = seconds;
    m_timestampText = CCTime(seconds).FormatDateTime();
  }
  return m_timestampText;
}
