#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "viewer/core/CCLogFilter.h"

// The test of a search for a text in entries' texts: a plain substring, in exact bytes or with
// ASCII letters compared without case (other bytes, UTF-8 sequences included, compare exactly).
// An empty search text matches nothing. A matcher of another kind (a pattern) can stand in its
// place wherever a CCEntryTest is taken. Immutable after construction: thread-safe to share.
class CCTextSearch {
 public:
  CCTextSearch(std::string text, bool matchCase);

  // True when the entry's text contains the search text.
  bool Matches(const CCLogFilterEntry& entry) const { return Find(entry.text, 0) != npos; }
  // The byte offset of the first occurrence at or after from; npos when there is none.
  std::size_t Find(std::string_view text, std::size_t from) const;

  static constexpr std::size_t npos = std::string_view::npos;

 private:
  std::string m_text;  // folded to lower case unless m_matchCase
  bool m_matchCase;
};
