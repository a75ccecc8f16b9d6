/*
 * Checks ReplaceVariables, which puts values in place of $Name$ variables in one template section.
 * Each table row gives a section, its variables and the expected text, and a single test body runs
 * them all. Body rows replace the first occurrence of a variable, header rows replace all of them.
 */
#include "engine/store/TemplateVariables.h"

#include <gtest/gtest.h>

namespace {

const std::vector<TemplateVariable> kBodyVariables = {{"$Level$", "I---"},
                                                      {"$Timestamp$", "07.03.2012 14:05:09"},
                                                      {"$Module$", "Mod"},
                                                      {"$Case$", "Cas"},
                                                      {"$Text$", "hello"}};

struct ReplaceCase {
  const char* name;
  std::string section;
  std::vector<TemplateVariable> variables;
  // True stops after a variable's first occurrence, so "$Text$|$Text$" keeps its second "$Text$".
  bool firstOnly;
  std::string expected;
};

class ReplaceVariablesTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceVariablesTest, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceVariables(c.section, c.variables, c.firstOnly), c.expected);
}

// Matching needs the exact case and both dollar signs. Inserted values are not scanned: "$Module$"
// becomes "a$Case$b" and that "$Case$" stays, while the section's own "$Case$" becomes "c". In
// "$$Text$" the first dollar is plain text and the match starts at the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceVariablesTest,
    testing::Values(
        ReplaceCase{"AllBodyVariables", "$Level$\t$Timestamp$\t$Module$\t$Case$\t$Text$",
                    kBodyVariables, true, "I---\t07.03.2012 14:05:09\tMod\tCas\thello"},
        ReplaceCase{"BodyReplacesFirstOccurrenceOnly", "$Text$|$Text$", kBodyVariables, true,
                    "hello|$Text$"},
        ReplaceCase{"HeaderReplacesEveryOccurrence",
                    "$LogChannel$ $LogChannel$",
                    {{"$LogChannel$", "Ch"}},
                    false,
                    "Ch Ch"},
        ReplaceCase{"NamesAreExact",
                    "$Logchannel$ $LogChannel",
                    {{"$LogChannel$", "Ch"}},
                    false,
                    "$Logchannel$ $LogChannel"},
        ReplaceCase{"ValuesAreNotSearchedAgain",
                    "$Module$|$Case$",
                    {{"$Module$", "a$Case$b"}, {"$Case$", "c"}},
                    true,
                    "a$Case$b|c"},
        ReplaceCase{"StrayDollarsStay", "$$Text$ 5$", kBodyVariables, true, "$hello 5$"},
        ReplaceCase{"VariableOutsideTheSetStays", "$NextPage$", kBodyVariables, true,
                    "$NextPage$"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

}  // namespace
