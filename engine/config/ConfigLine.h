#pragma once

#include <string_view>

// What one line of a configuration file says. The reader stores what it finds this way, and the
// writer checks with it that every line it writes will be read back as meant.
struct ConfigLine {
  enum class Kind {
    Blank,       // nothing but blanks and tabs
    Comment,     // first character an apostrophe
    Section,     // "[name]" with anything after the ']' ignored
    BadSection,  // starts with '[' but has no ']' or an empty name: to be ignored
    Entry,       // key = value; without '=' the key is empty and the whole line is the value
  };

  Kind kind = Kind::Blank;
  std::string_view name;   // the section name (Section) or the key (Entry)
  std::string_view value;  // the value (Entry)

  // Classifies one line (without its line end). The line is trimmed of spaces, then of tabs, at
  // both ends; key and value likewise; the value ends before its first apostrophe. The views
  // point into `line`.
  static ConfigLine Parse(std::string_view line);
};
