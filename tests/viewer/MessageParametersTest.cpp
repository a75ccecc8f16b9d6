/*
 * Checks how a message is split into its own text and the name and value pairs of a parameter
 * block at its end, and how a value is looked up by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "viewer/core/MessageParameters.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The line break before the 80 signs belongs to the mark, so "sent" comes back without it.
const std::string kMark = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";

struct Case {
  const char* what;
  std::string text;
  std::string ownText;
  Pairs parameters;
};

TEST(MessageParametersTest, SplitsTextAndPairs) {
  // A ", " starts a new pair only if a greater name with its "=" follows. In "m=1, a=2, z=3" the
  // name a sorts before m, so m has the value "1, a=2", while z begins a pair.
  const Case cases[] = {
      {"no block", "plain\ntext", "plain\ntext", {}},
      {"two pairs", "sent" + kMark + "a=1, b=2", "sent", {{"a", "1"}, {"b", "2"}}},
      {"empty text and value", kMark + "a=, b=2", "", {{"a", ""}, {"b", "2"}}},
      {"'=' inside a value", "t" + kMark + "key=x=y", "t", {{"key", "x=y"}}},
      {"', ' before a smaller name stays in the value",
       "t" + kMark + "m=1, a=2, z=3",
       "t",
       {{"m", "1, a=2"}, {"z", "3"}}},
      {"', ' without a name after it stays in the value",
       "t" + kMark + "list=1, 2, 3",
       "t",
       {{"list", "1, 2, 3"}}},
      {"the last block counts",
       "a" + kMark + "x=1" + kMark + "y=2",
       "a" + kMark + "x=1",
       {{"y", "2"}}},
      {"a block without a name is text", "t" + kMark + "=1", "t" + kMark + "=1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MessageParameters parsed = MessageParameters::Parse(c.text);
    EXPECT_EQ(parsed.text, c.ownText);
    Pairs got;
    for (const auto& [name, value] : parsed.parameters) got.emplace_back(name, value);
    EXPECT_EQ(got, c.parameters);
  }
}

TEST(MessageParametersTest, FindsValuesByName) {
  const std::string text = "t" + kMark + "a=1, b=two";
  const MessageParameters parsed = MessageParameters::Parse(text);
  // An unknown name gives null, so the test must stop here before the dereference below.
  ASSERT_NE(parsed.Find("b"), nullptr);
  EXPECT_EQ(*parsed.Find("b"), "two");
  EXPECT_EQ(parsed.Find("c"), nullptr);
}

}  // namespace
