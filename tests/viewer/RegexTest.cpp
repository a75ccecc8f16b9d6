/*
 * Runs tables of patterns and texts through CCRegex and compares the answers. Compiling comes
 * first: a null result means the pattern was refused, and the error string then holds the reason.
 * A compiled regex is asked whether it finds a match, or which byte spans it marks. Each row
 * compiles its own regex, so rows share no state, and SCOPED_TRACE names the row's pattern in a
 * failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "viewer/core/CCRegex.h"

namespace {

// Reports a refused pattern with its error text and still returns the null pointer. EXPECT is used
// because the ASSERT macros return without a value, which does not compile in a function that
// returns one.
std::unique_ptr<CCRegex> Compiled(const std::string& pattern) {
  std::string error;
  auto regex = CCRegex::Compile(pattern, error);
  EXPECT_NE(regex, nullptr) << pattern << ": " << error;
  return regex;
}

// Appends whole pieces until the text has at least the given number of bytes, so it can run over
// by part of a piece. The piece must not be empty, or the loop would not end.
std::string Repeated(const std::string& piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

// Long texts and patterns that take exponential time or unbounded recursion in a backtracking
// matcher: each finishes, with the right answer.
TEST(RegexTest, LongTextsAndCatastrophicPatterns) {
  // 49152 bytes are exactly 8192 lines of six bytes. The trailing "end" lets the fourth pattern
  // match and keeps the fifth, which wants only whole lines, from matching.
  const std::string stackTrace = Repeated("frame\n", 48 * 1024) + "end";
  const std::string as = std::string(65534, 'a');
  struct Case {
    const char* pattern;
    std::string text;
    bool found;
  } cases[] = {
      {".*", std::string(40000, 'x'), true},
      {"x*y", std::string(40000, 'x'), false},
      {"x*y", std::string(40000, 'x') + "y", true},
      {"(frame\n)+end", stackTrace, true},
      {"^(frame\n)+$", stackTrace, false},
      {"(a+)+b", as, false},
      {"(a+)+b", std::string(29, 'a'), false},
      {"(a|aa)+$", as, true},
      {"(a|aa)+$", as + "b", false},
      {"(x+x+)+y", std::string(5000, 'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Compiled(c.pattern)->Search(c.text), c.found);
  }
}

// Texts are matched as UTF-8; a byte that is not UTF-8 is matched as U+FFFD.
TEST(RegexTest, TextsAsUtf8WithInvalidBytesAsReplacementCharacter) {
  // Some literals are split before "b" because b is a hex digit and would otherwise be read as
  // part of the escape in front of it.
  struct Case {
    const char* pattern;
    std::string text;
    bool found;
  } cases[] = {
      {"^a.b$",
       "a\xC3\xA4"
       "b",
       true},  // one character of two bytes
      {"^a..b$",
       "a\xC3\xA4"
       "b",
       false},
      {"^a.b$",
       "a\xFF"
       "b",
       true},
      {"^a[^x]b$",
       "a\x80"
       "b",
       true},
      {"\\x{FFFD}", "caf\xE9", true},
      {"\\x{FFFD}", "caf\xC3\xA9", false},
      {"(?i)CAF\xC3\x89", "caf\xC3\xA9", true},
      {"^t.?xt$", "t\xF0\x9F\x98\x80xt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Compiled(c.pattern)->Search(c.text), c.found);
  }
}

// The matches a list marks: non-empty, non-overlapping, leftmost first, as byte spans; letter
// case through the option as through "(?i)".
TEST(RegexTest, SpansAndCaseOption) {
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* pattern;
    bool caseSensitive;
    std::string text;
    // Offset and length in bytes: in "baaab a" the second match is {6, 1}, one byte at offset 6.
    Spans spans;
  } cases[] = {
      {"a+", true, "baaab a", {{1, 3}, {6, 1}}},
      {"x*", true, "axxb", {{1, 2}}},  // the empty matches around it mark nothing
      {"NET|app", false, "net and App", {{0, 3}, {8, 3}}},
      {"NET", true, "net", {}},
      {"\\x{E4}+",
       false,
       "a\xC3\x84\xC3\xA4"
       "b",
       {{1, 4}}},
      {"(a+)+b", true, std::string(65534, 'a'), {}},
      {"(a+)+b", true, std::string(20000, 'a') + "b", {{0, 20001}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string error;
    const auto regex = CCRegex::Compile(c.pattern, error, c.caseSensitive);
    ASSERT_NE(regex, nullptr) << error;
    EXPECT_EQ(regex->Spans(c.text), c.spans);
    EXPECT_EQ(regex->Search(c.text), !c.spans.empty());
  }
}

TEST(RegexTest, RefusedPatternsSayWhy) {
  struct Case {
    std::string pattern;
    const char* reason;
  } cases[] = {
      {"(a", "missing )"},
      {"(a)\\1", "invalid escape"},
      {"a(?=b)", "invalid perl operator"},
      {"\xFF", "invalid UTF-8"},
      {"((a{1000}){1000}){1000}", "repetition"},
      {Repeated("[a-z]{100}", 200000), "too large"},
  };
  for (const Case& c : cases) {
    // Cut short because one of the patterns is 200000 bytes long.
    SCOPED_TRACE(c.pattern.substr(0, 40));
    std::string error;
    EXPECT_EQ(CCRegex::Compile(c.pattern, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
