#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/store/TemplatePieces.h"

class CCBaseLog;

// How a console output lays out a message.
enum class ConsoleLayout {
  Compact,  // "time LEVEL module/case text {name=value, ...}", one line per message
  Text,     // the body of the built-in TXT template: level letters, time, module, case, text
};

// Renders messages for a console. For a terminal the level is coloured (unless colour is off)
// and control characters other than tab and line feed in names and texts are shown as "\xNN",
// so that a logged text cannot drive the terminal; for a pipe or file everything is written as
// it is. Line breaks are "\n". Not thread-safe: one per output.
class ConsoleFormat {
 public:
  ConsoleFormat(ConsoleLayout layout, bool terminal, bool colour);

  // Appends the message, ending with a line feed.
  void Append(std::string& out, CCBaseLog& message);

 private:
  void AppendCompact(std::string& out, CCBaseLog& message);
  void AppendTextBody(std::string& out, CCBaseLog& message);
  void AppendLevel(std::string& out, std::int16_t level, std::string_view name) const;
  void AppendValue(std::string& out, std::string_view text) const;
  const std::string& TimestampText(std::int64_t seconds);

  ConsoleLayout m_layout;
  bool m_terminal;
  bool m_colour;
  TemplatePieces m_body;
  std::int64_t m_timestampSeconds = -1;
  std::string m_timestampText;
};

// The SGR parameters of the colour a terminal shows a level in ("1;31" for error), by its most
// severe bit; "" for a level without one.
std::string_view ConsoleLevelColour(std::int16_t level);
