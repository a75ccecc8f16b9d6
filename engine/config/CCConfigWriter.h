#pragma once

#include <string>

#include "engine/base/CCStrStream.h"
#include "engine/config/CCRegionSet.h"

// Writes a configuration as a file that the reader reads back to the same sections, keys and
// values (values are trimmed and end before an apostrophe when read). Each section is written
// as "[name]", its entries as three blanks, the key padded to 30 characters, " = " and the value,
// then one empty line; every line ends in CR LF. [StdConfig] "SourceType" and "SourceName" are
// not written; default values never are.
//
// A name that the file format cannot hold (a line break anywhere, a section name that is empty or
// contains ']', a key that would read back as another key or as no entry at all) fails the whole
// write, and the file is left as it was. The file is replaced as a whole, never half-written.
// Not thread-safe; the set must not change while it is written.
class CCConfigWriter {
 public:
  // Replaces the file `fileName` with `set`; false with an error description on failure.
  bool Write(const CCRegionSet& set, const char* fileName);
  // The text Write puts into the file; false with an error description when `set` holds a name
  // the format cannot carry.
  bool Format(const CCRegionSet& set, std::string& text);
  const CCStrStream& GetErrorDescription() const { return m_errorDescription; }

 private:
  bool AppendSections(const CCRegionSet& set, std::string& text);
  bool AppendSection(const CCPropertySet& section, std::string& text);
  bool AppendEntry(const CCPropertySet& section, const CCProperty& entry, std::string& text);
  bool Fail(const std::string& detail);

  CCStrStream m_fileName;
  CCStrStream m_errorDescription;
};
