#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace re2 {
class RE2;
}

// A compiled regular expression that finds a match anywhere in a text, in time linear in the
// text's length and without recursion, so that no pattern and no text can hang or crash a search
// (every regular expression the reading side evaluates goes through this class).
//
// Syntax: RE2's, a Perl-like syntax: literals, ".", character classes ("[a-z]", "\d", "\w",
// "\s", "[[:alpha:]]", "\pL"), anchors "^" "$" "\b" "\A" "\z", groups "(...)" and "(?:...)",
// alternation "|", repetition "*" "+" "?" "{n,m}" (greedy, or lazy with a trailing "?"), flags
// "(?i)" (case-insensitive), "(?s)" ("." also matches a line feed), "(?m)" ("^" and "$" at every
// line). Not accepted: back-references ("\1") and look-around ("(?=", "(?!", "(?<="); such
// patterns are refused with an error. "^" and "$" match at the start and end of the whole text
// unless "(?m)" is given; "." does not match a line feed unless "(?s)" is given.
//
// Texts: the pattern is UTF-8 and its characters are matched against UTF-8 characters of the
// text. Entry texts are bytes (written in the writer's code page, UTF-8 in practice): a byte of a
// text that is not part of a valid UTF-8 sequence is matched as the character U+FFFD (so "."
// and "[^a]" match it, and "\x{FFFD}" finds it); the text itself is never changed.
//
// Bounds: a pattern whose compiled form would need more than a few megabytes is refused.
//
// Thread-safety: Search may be called from any number of threads at once.
class CCRegex {
 public:
  // Compiles pattern; null with error set to a one-line reason ("missing ): (a", "invalid UTF-8",
  // "pattern too large - compile failed", ...) when the pattern is refused. Without
  // caseSensitive, letters match in either case (Unicode simple case folding, as "(?i)").
  static std::unique_ptr<CCRegex> Compile(std::string_view pattern, std::string& error,
                                          bool caseSensitive = true);
  ~CCRegex();
  CCRegex(const CCRegex&) = delete;
  CCRegex& operator=(const CCRegex&) = delete;

  // True when some part of text (possibly empty) matches.
  bool Search(std::string_view text) const;
  // Every non-empty, non-overlapping match of a UTF-8 text, leftmost first, as (byte offset,
  // byte length) pairs; empty matches are skipped (they mark nothing). Meant for shown texts, which
  // are valid UTF-8 (a byte that is not UTF-8 matches no character here).
  std::vector<std::pair<std::size_t, std::size_t>> Spans(std::string_view text) const;

 private:
  explicit CCRegex(std::unique_ptr<re2::RE2> program);

  std::unique_ptr<re2::RE2> m_program;
};
