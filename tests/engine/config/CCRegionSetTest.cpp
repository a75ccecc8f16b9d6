/*
 * Checks the in-memory configuration: sections in a set, entries in a section, each entry with a
 * value and a default value. The first tests change sets and compare a dump of their content,
 * which shows order and default values as well. The later ones read through the typed lookups,
 * which fall back from the value to the stored default and then to the caller's, and report by
 * their result which of these was used. GetBool departs from that and skips the stored default.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/config/CCRegionSet.h"

namespace {

// Sections and entries in list order as "[section] key=value|default".
std::vector<std::string> Dump(const CCRegionSet& set) {
  std::vector<std::string> out;
  for (const CCPropertySet& section : set) {
    out.push_back("[" + std::string(section.GetName().Text()) + "]");
    for (const CCProperty& e : section) {
      // The bar separates value and default value, so "k=x|" is an entry with an empty default.
      out.push_back(std::string(e.GetKey().Text()) + "=" + e.GetValue().Text() + "|" +
                    e.GetDefaultValue().Text());
    }
  }
  return out;
}

TEST(CCRegionSet, SetValueAppendsOrReplacesKeepingFirstPosition) {
  CCRegionSet set;
  // The result is true for a new entry and false when an existing one is replaced; a replaced
  // entry keeps its place in the list.
  EXPECT_TRUE(set.SetValue("B", "k1", "v1", "d1"));
  EXPECT_TRUE(set.SetValue("A", "k", "x"));
  EXPECT_TRUE(set.SetValue("B", "k2", nullptr));
  EXPECT_FALSE(set.SetValue("B", "k1", "v2"));         // default value kept
  EXPECT_FALSE(set.SetValue("B", "k2", "w", "dflt"));  // default value replaced
  // Names are compared with their case, so "b" is a new section beside "B".
  EXPECT_TRUE(set.SetValue("b", "K1", "case matters"));
  EXPECT_EQ(Dump(set), (std::vector<std::string>{"[B]", "k1=v2|d1", "k2=w|dflt", "[A]", "k=x|",
                                                 "[b]", "K1=case matters|"}));
  ASSERT_NE(set.FindSection("A"), nullptr);
  // Lookups take the name as it is; a leading blank makes it a different section.
  EXPECT_EQ(set.FindSection(" A"), nullptr);
  EXPECT_EQ(set.FindSection("B")->Find("k2")->GetValue(), "w");
  EXPECT_EQ(set.FindSection("B")->Find("k3"), nullptr);
}

TEST(CCRegionSet, RemovesEntriesAndSectionsAndClears) {
  CCRegionSet set;
  set.SetValue("A", "k1", "1");
  set.SetValue("A", "k2", "2");
  set.SetValue("B", "k", "3");
  EXPECT_TRUE(set.FindSection("A")->RemoveKey("k1"));
  EXPECT_FALSE(set.FindSection("A")->RemoveKey("k1"));
  EXPECT_TRUE(set.RemoveSection("B"));
  EXPECT_FALSE(set.RemoveSection("B"));
  EXPECT_EQ(Dump(set), (std::vector<std::string>{"[A]", "k2=2|"}));
  // This reference must not be used once the section is removed from the set further down.
  CCPropertySet& section = *set.FindSection("A");
  EXPECT_TRUE(section.Remove(section.First()));  // by position: lookups follow
  EXPECT_EQ(section.Find("k2"), nullptr);
  // True shows that the key counts as new again after the removal by position.
  EXPECT_TRUE(section.SetValue("k2", "again"));
  EXPECT_TRUE(set.Remove(set.First()));
  EXPECT_EQ(set.FindSection("A"), nullptr);
  set.SetValue("A", "k", "v");
  set.Clear();
  // Clear must empty the lookup by name as well as the list.
  EXPECT_EQ(set.FindSection("A"), nullptr);
  EXPECT_TRUE(set.IsEmpty());
}

TEST(CCRegionSet, CopyIsDeepAndKeepsOrder) {
  CCRegionSet set;
  set.SetValue("S", "a", "1", "d");
  set.SetValue("T", "b", "2");
  CCRegionSet copy(set);
  EXPECT_EQ(Dump(copy), Dump(set));
  // One change inside a section and one to the list of sections: neither may reach the source.
  copy.SetValue("S", "a", "changed");
  copy.RemoveSection("T");
  EXPECT_EQ(Dump(set), (std::vector<std::string>{"[S]", "a=1|d", "[T]", "b=2|"}));
  CCRegionSet assigned;
  // Gives the target content of its own, which the assignment must replace and not merge.
  assigned.SetValue("X", "y", "z");
  assigned = set;
  EXPECT_EQ(Dump(assigned), Dump(set));
}

// One key with the outcome of both lookups, so that a text can be valid as a string and still fail
// as a number.
struct LookupCase {
  const char* key;  // in section "S" of the fixture set; "?" is absent
  // 1 means the value was used, -1 the stored default, -2 that the entry exists but neither was
  // usable, and 0 that there is no such entry. With -2 and 0 the caller's default is returned.
  int stringResult;
  const char* stringOut;
  int intResult;
  int intOut;
};

// Fixture entries: value / default value.
CCRegionSet LookupSet() {
  CCRegionSet set;
  set.SetValue("S", "text", "abc", "def");
  // Only an unusable value makes a lookup turn to the stored default, here "5".
  set.SetValue("S", "onlyDefault", "", "5");
  set.SetValue("S", "bothEmpty", "");
  // Leading digits are enough for a number, so this reads as 12.
  set.SetValue("S", "number", "12abc");
  set.SetValue("S", "spaced", " \t-7 ");
  // As a string the value "x" is fine; as a number both texts fail and the caller's 42 is
  // returned.
  set.SetValue("S", "badBoth", "x", "y");
  // Too large for int; the lookup clamps it to INT_MAX, and the next entry to INT_MIN, and still
  // reports success.
  set.SetValue("S", "big", "99999999999");
  set.SetValue("S", "small", "-99999999999");
  return set;
}

TEST(CCRegionSet, LookupsReportTheirResultCodes) {
  const LookupCase cases[] = {
      {"text", 1, "abc", -2, 42},
      {"onlyDefault", -1, "5", -1, 5},
      {"bothEmpty", -2, "dflt", -2, 42},
      {"number", 1, "12abc", 1, 12},
      {"spaced", 1, " \t-7 ", 1, -7},
      {"badBoth", 1, "x", -2, 42},
      {"big", 1, "99999999999", 1, INT_MAX},
      {"small", 1, "-99999999999", 1, INT_MIN},
      {"?", 0, "dflt", 0, 42},
  };
  const CCRegionSet set = LookupSet();
  for (const LookupCase& c : cases) {
    // The outputs start with odd contents to show that each lookup overwrites them, even when it
    // finds nothing.
    CCStrStream text("stale");
    int number = -1;
    EXPECT_EQ(set.GetString("S", c.key, text, "dflt"), c.stringResult) << c.key;
    EXPECT_EQ(text, c.stringOut) << c.key;
    EXPECT_EQ(set.GetInt("S", c.key, number, 42), c.intResult) << c.key;
    EXPECT_EQ(number, c.intOut) << c.key;
  }
  CCStrStream text("stale");
  int number = 0;
  // A missing section gives the same 0 as a missing key, and a null default becomes an empty text.
  EXPECT_EQ(set.GetString("Missing", "text", text, nullptr), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(set.GetInt("Missing", "number", number, 9), 0);
  EXPECT_EQ(number, 9);
}

TEST(CCRegionSet, GetBoolReadsIntegersAndWordsOfTheValueOnly) {
  // Blanks around a word are ignored but a tab is not, so "\ttrue" is unknown. Numbers count by
  // their leading digits: " 0x" is 0 and false, "-1" is true. The row with an empty value and the
  // default "true" still follows the caller, because the stored default is not consulted.
  const struct {
    const char* value;
    const char* defaultValue;
    bool expectedWithDefaultFalse;
    bool expectedWithDefaultTrue;
  } cases[] = {
      {"  TRUE  ", "", true, true}, {"false", "", false, false}, {"FaLsE", "", false, false},
      {"0", "", false, false},      {"7", "", true, true},       {"-1", "", true, true},
      {" 0x", "", false, false},    {"yes", "", false, true},    {"", "true", false, true},
      {"\ttrue", "", false, true},  {"truex", "", false, true},
  };
  for (const auto& c : cases) {
    CCRegionSet set;
    set.SetValue("S", "flag", c.value, c.defaultValue);
    // Asking with both defaults tells the cases apart: equal answers mean the value was
    // understood, different ones mean the caller's default came back.
    EXPECT_EQ(set.GetBool("S", "flag", false), c.expectedWithDefaultFalse) << c.value;
    EXPECT_EQ(set.GetBool("S", "flag", true), c.expectedWithDefaultTrue) << c.value;
  }
  // Without the section the caller's default is returned unchanged.
  CCRegionSet empty;
  EXPECT_TRUE(empty.GetBool("S", "flag", true));
  EXPECT_FALSE(empty.GetBool("S", "flag", false));
}

}  // namespace
