#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/JsonText.h"

// One entry as orxlogcat prints it.
struct PrintedEntry {
  int level = 0;
  std::int64_t time = 0;
  std::string_view module;
  std::string_view logCase;
  std::string_view text;
};

// Appends text to out with everything that could drive a terminal shown escaped: C0 controls
// other than TAB and line feed, DEL, C1 controls (raw or UTF-8 encoded) and bytes that are not
// UTF-8 appear as "\xHH" (ESC as "\e", CR as "\r", BEL as "\a").
void AppendTerminalSafe(std::string& out, std::string_view text);

// The text template's body layout: level letters, time, module, case and text separated by TABs,
// ended by a line feed. With terminal, values pass through AppendTerminalSafe.
void AppendTextLine(std::string& out, const PrintedEntry& entry, bool terminal);

// One JSON object per line: time (ISO 8601 with offset), level (bits), levels (letters), module,
// case, text.
void AppendJsonLine(std::string& out, const PrintedEntry& entry);
