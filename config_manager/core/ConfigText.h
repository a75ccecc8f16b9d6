#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/config/CCRegionSet.h"

// The lines of a configuration file as it was read, kept so that saving changes only what was
// edited: comments, blank lines, section order, odd spacing, repeated keys and sections, lines
// the engine ignores and every untouched line stay byte for byte. Not thread-safe.
class ConfigText {
 public:
  // The UTF-8 byte-order mark the engine skips at the start of a file.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  // Takes the file's bytes; an empty text stands for no file (a new document).
  void Load(std::string_view content);
  bool IsEmpty() const { return m_lines.empty() && m_byteOrderMark.empty(); }
  // Every header of section `name` becomes "[newName]" (its line end kept).
  void RenameSection(const std::string& name, const std::string& newName);
  // Drops every block of section `name`: its header and the lines up to the next section.
  void RemoveSection(const std::string& name);

  // The 1-based line of section `section`'s entry `key` the engine takes (the last one), or of
  // the section's first header for an empty key; 0 when the file has none.
  std::size_t LineOf(const std::string& section, const std::string& key) const;
  // Lines whose value the engine ends at an apostrophe that directly follows value text
  // ("O'Brien" reads "O"), with what the engine reads; an apostrophe after a blank starts a
  // comment as meant.
  std::vector<std::pair<std::size_t, std::string>> ValuesCutAtApostrophe() const;
  bool HasByteOrderMark() const { return !m_byteOrderMark.empty(); }

  // The file that holds `set`: the kept lines, where the last (effective) occurrence of a key
  // whose value changed gets the new value in place (spacing, any trailing text and the line end
  // kept), keys and sections no longer in `set` are left out, new keys follow their section's
  // last entry and new sections come at the end, as "key = value" lines with the file's dominant
  // line end. [StdConfig] "SourceType" and "SourceName", and keys the file never had whose value
  // is empty while a default value is attached (entries seeded by a program), are not added.
  std::string Merge(const CCRegionSet& set) const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" (the last line)
  };

  std::string m_byteOrderMark;
  std::vector<Line> m_lines;
  std::string m_lineEnd = "\r\n";  // the dominant one
};
