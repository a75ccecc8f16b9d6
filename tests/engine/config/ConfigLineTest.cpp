/*
 * Feeds single configuration lines to ConfigLine::Parse and compares the kind, name and value that
 * come back with a table of expected results. Each row stands alone, since the parser is called
 * statically and keeps nothing between lines here.
 */
#include <gtest/gtest.h>

#include "engine/config/ConfigLine.h"

namespace {

using Kind = ConfigLine::Kind;

TEST(ConfigLine, ClassifiesAndSplitsLines) {
  // Trimming strips outer spaces once and then outer tabs once, so order matters: the name "key
  // \t" has no outer space, loses its tab and stays "key ". An apostrophe cuts off a comment in
  // the value, but inside a name it is kept. Text without an equals sign becomes a value with an
  // empty name.
  const struct {
    const char* line;
    Kind kind;
    const char* name;
    const char* value;
  } cases[] = {
      {"", Kind::Blank, "", ""},
      {"  \t\t  ", Kind::Blank, "", ""},
      {" \t \t ", Kind::Entry, "", ""},  // the blank between the tabs survives both passes
      {"' a comment = x", Kind::Comment, "", ""},
      {"  \t' indented comment", Kind::Comment, "", ""},
      {"[Section] trailing text", Kind::Section, "Section", ""},
      {"[ spaced name ]", Kind::Section, " spaced name ", ""},
      {"[a]b]", Kind::Section, "a", ""},
      {"[NoBracket", Kind::BadSection, "", ""},
      {"[]", Kind::BadSection, "", ""},
      {"key = value", Kind::Entry, "key", "value"},
      {"\t key\t= value \t", Kind::Entry, "key", "value"},
      {"k =\t v", Kind::Entry, "k", " v"},  // one pass of spaces, then one of tabs
      {"key \t= v", Kind::Entry, "key ", "v"},
      {"a = b = c", Kind::Entry, "a", "b = c"},
      {"k = v 'comment", Kind::Entry, "k", "v"},
      {"k = 'all comment", Kind::Entry, "k", ""},
      {"k =", Kind::Entry, "k", ""},
      {"= v", Kind::Entry, "", "v"},
      {"no equals sign", Kind::Entry, "", "no equals sign"},
      {"no equals 'sign", Kind::Entry, "", "no equals"},
      {"k'ey = v", Kind::Entry, "k'ey", "v"},
  };
  for (const auto& c : cases) {
    ConfigLine parsed = ConfigLine::Parse(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.name, c.name) << c.line;
    EXPECT_EQ(parsed.value, c.value) << c.line;
  }
}

}  // namespace
