/*
 * Checks the string class by running small tables of inputs through one operation each and
 * comparing the returned number or pointer and the text left behind. The edit operations share one
 * parameterized test, in which a lambda per case applies the edit to a fresh string. Null
 * pointers, empty texts, negative counts and bytes above 127 appear throughout, because these
 * edges have fixed results that callers can build on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/base/CCStrStream.h"

namespace {

TEST(CCStrStream, ConstructsFromPointerAndLength) {
  // A null text gives an empty string whatever the length. A length of zero or less means up to
  // the terminator, so {"abc", -5} gives "abc". A positive length is only an upper bound:
  // {"ab\0cd", 5} stops at the NUL and gives "ab".
  struct Case {
    const char* text;
    int length;
    const char* expected;
  } cases[] = {
      {nullptr, 0, ""},   {nullptr, 4, ""},    {"abcdef", 3, "abc"}, {"abc", 0, "abc"},
      {"abc", -5, "abc"}, {"ab\0cd", 5, "ab"}, {"", 0, ""},
  };
  for (const Case& c : cases) {
    CCStrStream s(c.text, c.length);
    EXPECT_STREQ(s.Text(), c.expected) << c.length;
    EXPECT_EQ(s.Length(), static_cast<int>(std::string(c.expected).size()));
  }
  CCStrStream empty;
  EXPECT_STREQ(empty.Text(), "");
  EXPECT_EQ(empty.Length(), 0);
}

TEST(CCStrStream, CharAtClampsToFirstCharacterAndTerminator) {
  CCStrStream s("abc");
  // Compares addresses and not characters: a negative index gives the address of the first
  // character.
  EXPECT_EQ(s.CharAt(-1), s.Text());
  EXPECT_EQ(*s.CharAt(2), 'c');
  EXPECT_EQ(s.CharAt(3), s.Text() + 3);
  // An index past the end gives the address of the terminator, so the result can always be
  // dereferenced here.
  EXPECT_EQ(s.CharAt(99), s.Text() + 3);
  EXPECT_EQ(*s.CharAt(99), '\0');
  CCStrStream empty;
  // In an empty string the first character and the terminator are the same byte.
  EXPECT_EQ(*empty.CharAt(-1), '\0');
}

TEST(CCStrStream, AppendsTextCharactersAndIntegers) {
  CCStrStream s;
  // Appending null adds nothing and the chain goes on, since each call returns the string itself.
  s.Append("ab").Append(static_cast<const char*>(nullptr)).Append(CCStrStream("c"));
  // The second argument is a repeat count. Only 'x' appears three times; counts of 0 and -2 add
  // nothing.
  s.AppendChar('-').AppendChar('x', 3).AppendChar('y', 0).AppendChar('z', -2);
  // INT_MIN has no positive counterpart in int, so a conversion that negates first would overflow.
  s.AppendInt(INT_MIN).AppendChar(' ').AppendInt(42);
  EXPECT_EQ(s, "abc-xxx-2147483648 42");
  CCStrStream copy(s);
  copy.Assign(static_cast<const char*>(nullptr));
  EXPECT_EQ(copy, "");
  // 3 for "abc", 1 for the dash, 3 for "xxx", 11 for the number, 1 for the blank and 2 for "42"
  // make 21. It also shows that emptying the copy left the source alone.
  EXPECT_EQ(s.Length(), 21);
}

// Floating-point appends format like "%g" in the C locale.
TEST(CCStrStream, AppendsFloatingPointLikePercentG) {
  // The values lie on both sides of the points where "%g" changes notation: 0.0001 and 100000 stay
  // plain, 1e-5 and 1234567 get an exponent. 123456.5 and 999999.5 lie halfway between two results
  // of six digits and so test the rounding.
  const double values[] = {0.0,  3.14159265, 1e10,  1e-5, 0.0001,  100000.0, 1234567.0,
                           -2.5, 123456.5,   1e100, 0.1,  2.0 / 3, -0.0,     999999.5};
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g", v);
    EXPECT_EQ(CCStrStream().AppendDouble(v), expected) << v;
    // Narrowing to float first gives snprintf the same rounded value that AppendFloat receives.
    std::snprintf(expected, sizeof expected, "%g", static_cast<double>(static_cast<float>(v)));
    EXPECT_EQ(CCStrStream().AppendFloat(static_cast<float>(v)), expected) << v;
  }
  // Fixed texts hold the format down without snprintf, whose decimal point follows the current
  // locale.
  EXPECT_EQ(CCStrStream().AppendDouble(3.14159265), "3.14159");
  EXPECT_EQ(CCStrStream().AppendFloat(0.1f), "0.1");
  EXPECT_EQ(CCStrStream().AppendDouble(1234567.0), "1.23457e+06");
}

TEST(CCStrStream, FindsFirstAndLastOccurrence) {
  // -1 means not found, which is also the answer for an empty or null search text. In "aaa" the
  // last "aa" starts at 1, so FindLast also sees a match that overlaps an earlier one.
  struct Case {
    const char* text;
    const char* what;
    int first;
    int last;
  } cases[] = {
      {"abcabc", "bc", 1, 4},      {"abcabc", "x", -1, -1}, {"abcabc", "", -1, -1},
      {"abcabc", nullptr, -1, -1}, {"", "a", -1, -1},       {"aaa", "aa", 0, 1},
  };
  for (const Case& c : cases) {
    CCStrStream s(c.text);
    EXPECT_EQ(s.Find(c.what), c.first) << c.text;
    EXPECT_EQ(s.FindLast(c.what), c.last) << c.text;
  }
}

// One edit with its input, its returned number and the text it leaves. Lambdas around methods
// whose result is not tested return 0, so all cases fit one signature.
struct EditCase {
  // Becomes the suffix of the test name, so it must be unique and purely alphanumeric.
  const char* name;
  std::function<int(CCStrStream&)> edit;
  const char* input;
  int result;
  const char* expected;
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class CCStrStreamEdit : public testing::TestWithParam<EditCase> {};

TEST_P(CCStrStreamEdit, GivesResultAndText) {
  CCStrStream s(GetParam().input);
  // The edit runs inside this check, so the text comparison has to come after it.
  EXPECT_EQ(GetParam().edit(s), GetParam().result);
  EXPECT_EQ(s, GetParam().expected);
}

// Trims return how many characters went: "  a b  " loses 2 + 2 = 4 and keeps its inner blank. With
// a character given, only that one is trimmed, so "\t a\t\t" loses 3 tabs and keeps the blank.
// Replacements return their number and never look at inserted text again: "aaa" with "a" to "aa"
// ends after 3. Matches do not overlap, so "aaaaa" holds two "aa" and a leftover "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, CCStrStreamEdit,
    testing::Values(
        EditCase{"TrimBothSides", [](CCStrStream& s) { return s.Trim(); }, "  a b  ", 4, "a b"},
        EditCase{"TrimOtherChar", [](CCStrStream& s) { return s.Trim('\t'); }, "\t a\t\t", 3, " a"},
        EditCase{"TrimAll", [](CCStrStream& s) { return s.Trim('x'); }, "xxx", 3, ""},
        EditCase{"TrimLeft", [](CCStrStream& s) { return s.TrimLeft('x'); }, "xxaxx", 2, "axx"},
        EditCase{"TrimRight", [](CCStrStream& s) { return s.TrimRight('x'); }, "xxaxx", 2, "xxa"},
        EditCase{"TrimNothing", [](CCStrStream& s) { return s.Trim(); }, "a", 0, "a"},
        EditCase{"CutRight",
                 [](CCStrStream& s) {
                   s.CutRight(2);
                   return 0;
                 },
                 "abcd", 0, "ab"},
        EditCase{"CutRightPastLength",
                 [](CCStrStream& s) {
                   // Cutting more than the 4 characters present empties the string.
                   s.CutRight(9);
                   return 0;
                 },
                 "abcd", 0, ""},
        EditCase{"CutRightZero",
                 [](CCStrStream& s) {
                   s.CutRight(0);
                   return 0;
                 },
                 "abcd", 0, "abcd"},
        EditCase{"CutLeft",
                 [](CCStrStream& s) {
                   s.CutLeft(1);
                   return 0;
                 },
                 "abcd", 0, "bcd"},
        EditCase{"CutLeftAtLength",
                 [](CCStrStream& s) {
                   s.CutLeft(4);
                   return 0;
                 },
                 "abcd", 0, ""},
        EditCase{"CutLeftNegative",
                 [](CCStrStream& s) {
                   // A negative count cuts nothing.
                   s.CutLeft(-1);
                   return 0;
                 },
                 "abcd", 0, "abcd"},
        EditCase{"Truncate",
                 [](CCStrStream& s) {
                   // The argument is the length to keep, not the number to cut.
                   s.Truncate(1);
                   return 0;
                 },
                 "abcd", 0, "a"},
        EditCase{"TruncatePastEnd",
                 [](CCStrStream& s) {
                   // 4 is already the length, so the text stays as it is.
                   s.Truncate(4);
                   return 0;
                 },
                 "abcd", 0, "abcd"},
        EditCase{"ReplaceFirst", [](CCStrStream& s) { return s.ReplaceFirst("b", "XY"); }, "abab",
                 1, "aXYab"},
        EditCase{"ReplaceFirstMissing", [](CCStrStream& s) { return s.ReplaceFirst("z", "XY"); },
                 "abab", 0, "abab"},
        EditCase{"ReplaceAllGrowing", [](CCStrStream& s) { return s.ReplaceAll("a", "aa"); }, "aaa",
                 3, "aaaaaa"},
        EditCase{"ReplaceAllNullReplacement",
                 [](CCStrStream& s) { return s.ReplaceAll("bc", nullptr); }, "abcabc", 2, "aa"},
        EditCase{"ReplaceAllEmptyFind", [](CCStrStream& s) { return s.ReplaceAll("", "x"); }, "abc",
                 0, "abc"},
        EditCase{"ReplaceAllNonOverlapping", [](CCStrStream& s) { return s.ReplaceAll("aa", "b"); },
                 "aaaaa", 2, "bba"},
        EditCase{"ToLowerAsciiOnly",
                 [](CCStrStream& s) {
                   // Only A to Z change. The bytes 0xC3 and 0x84 pass through, so a UTF-8
                   // character is not torn apart.
                   s.ToLower();
                   return 0;
                 },
                 "AbC-\xC3\x84Z", 0, "abc-\xC3\x84z"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(CCStrStream, ExtractUpToSplitsAtFirstDelimiter) {
  // The head goes to the caller and the rest stays in the string. With drop false the delimiter
  // stays at the front of the rest, as in "=value". Without a match, or with a null delimiter, the
  // head is empty and the text untouched; "=x" also gives an empty head, but there the rest
  // shrinks to "x".
  struct Case {
    const char* text;
    const char* delimiter;
    bool drop;
    const char* head;
    const char* rest;
  } cases[] = {
      {"key=val=ue", "=", true, "key", "val=ue"},
      {"key=value", "=", false, "key", "=value"},
      {"no delimiter", "=", true, "", "no delimiter"},
      {"=x", "=", true, "", "x"},
      {"a, b, c", ", ", true, "a", "b, c"},
      {"abc", nullptr, true, "", "abc"},
  };
  for (const Case& c : cases) {
    CCStrStream s(c.text);
    // The call changes s, so the rest can only be compared afterwards.
    EXPECT_EQ(s.ExtractUpTo(c.delimiter, c.drop), c.head) << c.text;
    EXPECT_EQ(s, c.rest) << c.text;
  }
}

TEST(CCStrStream, ComparesByUnsignedBytes) {
  EXPECT_LT(CCStrStream("a"), CCStrStream("b"));
  EXPECT_LT(CCStrStream("B"), CCStrStream("a"));
  EXPECT_LT(CCStrStream("a"), CCStrStream("ab"));
  // 0xE4 is 228 unsigned and sorts after "z" (122); as signed char it would be negative and sort
  // first.
  EXPECT_LT(CCStrStream("z"), CCStrStream("\xE4"));
  EXPECT_LT(CCStrStream(""), CCStrStream("\x01"));
  // A null pointer compares like an empty text.
  EXPECT_EQ(CCStrStream(""), static_cast<const char*>(nullptr));
  EXPECT_NE(CCStrStream("a"), static_cast<const char*>(nullptr));
  EXPECT_NE(CCStrStream("a"), CCStrStream("A"));
  // Equal texts must hash alike, or hashed containers would miss keys they hold.
  EXPECT_EQ(std::hash<CCStrStream>{}(CCStrStream("x")), std::hash<CCStrStream>{}(CCStrStream("x")));
}

}  // namespace
