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
  std::string_view source;  // the input it comes from, shown when not empty (merged inputs)
};

// The file an entry comes from, as its header names it.
struct EntrySource {
  std::string_view host;
  std::string_view application;
  std::string_view channel;
};

// Appends text to out with everything that could drive a terminal shown escaped: C0 controls
// other than TAB and line feed, DEL, C1 controls (raw or UTF-8 encoded) and bytes that are not
// UTF-8 appear as "\xHH" (ESC as "\e", CR as "\r", BEL as "\a"); characters that reorder or
// hide what follows (bidirectional embeddings, overrides, isolates and marks U+202A-U+202E,
// U+2066-U+2069, U+200E, U+200F, U+061C; zero-width U+200B-U+200D, U+2060, U+FEFF, U+180E; the
// separators U+2028, U+2029) appear as "\uHHHH".
void AppendTerminalSafe(std::string& out, std::string_view text);

// Appends text as a value of a text line: through AppendTerminalSafe with terminal, else as it is.
void AppendTextValue(std::string& out, std::string_view text, bool terminal);

// Appends a module or case name as AppendTextValue does; a name beyond the engine's name limit
// (1024 bytes) is cut there, at a character boundary, and marked with U+2026.
void AppendTextName(std::string& out, std::string_view name, bool terminal);

// The text template's body layout: level letters, time, module, case and text separated by TABs,
// ended by a line feed; a source comes first, followed by a TAB. With terminal, values pass
// through AppendTerminalSafe; with colour too, the level letters are coloured by the level's most
// severe bit. Names as AppendTextName gives them; JSON Lines cut them the same way.
void AppendTextLine(std::string& out, const PrintedEntry& entry, bool terminal, bool colour);

// One JSON object per line: source (when there is one), time (ISO 8601 with offset), level
// (bits), levels (letters), module, case, text (without the parameter block), params (an object
// of the named parameters, name to value as strings; {} when none), host, application and channel
// of the entry's file.
void AppendJsonLine(std::string& out, const PrintedEntry& entry, const EntrySource& source);
