/*
 * Checks the two-way conversion between stored filter values and filter columns, and the sentence
 * shown for a pair of choices. FilterColumnOf takes a value and a suppress flag and gives a choice
 * with its names; FilterValueOf goes back to the value.
 */
#include "config_manager/core/WriteOutFilter.h"

#include <gtest/gtest.h>

namespace {

using C = FilterChoice;

TEST(WriteOutFilter, ReadsValuesAsTheEngineDoes) {
  // The suppress flag matters for a name list, where "Net" with true gives SuppressList, but it
  // does not change "true".
  EXPECT_EQ(FilterColumnOf("true", true).choice, C::WriteOutAll);
  EXPECT_EQ(FilterColumnOf(" TRUE ", false).choice, C::WriteOutAll);
  EXPECT_EQ(FilterColumnOf("7", false).choice, C::WriteOutAll);
  // An empty value filters nothing, just like a non-zero number.
  EXPECT_EQ(FilterColumnOf("", false).choice, C::WriteOutAll);
  EXPECT_EQ(FilterColumnOf("false", false).choice, C::WriteOutNothing);
  EXPECT_EQ(FilterColumnOf("0", false).choice, C::WriteOutNothing);
  const FilterColumn list = FilterColumnOf("Net, Db", false);
  EXPECT_EQ(list.choice, C::WriteOutList);
  EXPECT_EQ(list.checked, (std::vector<std::string>{"Net", "Db"}));
  EXPECT_EQ(FilterColumnOf("Net", true).choice, C::SuppressList);
}

TEST(WriteOutFilter, WritesValues) {
  // Names left in the column are dropped when the choice is all or nothing.
  EXPECT_EQ(FilterValueOf({C::WriteOutAll, {"x"}}), "true");
  EXPECT_EQ(FilterValueOf({C::WriteOutNothing, {"x"}}), "false");
  // The value carries the names but not that they are suppressed, so that flag has to be stored
  // separately.
  EXPECT_EQ(FilterValueOf({C::SuppressList, {"a", "b"}}), "a, b");
}

TEST(WriteOutFilter, ResultingTextForEveryChoicePair) {
  const std::string both =
      "Write out all log-messages which belong to a module selected in the module-list and \n"
      "which belong to a case selected in the case-list.";
  struct Case {
    C modules;
    C cases;
    std::string text;
  };
  // Nothing in either column silences the output, and the module column is named first when both
  // are set to it.
  const Case cases[] = {
      {C::WriteOutNothing, C::WriteOutNothing,
       "Write out no log-messages (all modules suppressed)."},
      {C::WriteOutNothing, C::WriteOutAll, "Write out no log-messages (all modules suppressed)."},
      {C::SuppressList, C::WriteOutNothing, "Write out no log-messages (all cases suppressed)."},
      {C::WriteOutAll, C::WriteOutAll, "Write out all log-messages (no filtering)."},
      {C::WriteOutAll, C::WriteOutList,
       "Write out all log-messages of cases that are selected in the case-list."},
      {C::WriteOutAll, C::SuppressList,
       "Write out all log-messages of cases that are NOT selected in the case-list."},
      {C::WriteOutList, C::WriteOutAll,
       "Write out all log-messages of modules that are selected in the module-list."},
      {C::SuppressList, C::WriteOutAll,
       "Write out all log-messages of modules that are NOT selected in the module-list."},
      {C::WriteOutList, C::WriteOutList, both},
      {C::SuppressList, C::WriteOutList,
       "Write out all log-messages which belong to a module NOT selected in the module-list and "
       "\nwhich belong to a case selected in the case-list."},
      {C::WriteOutList, C::SuppressList,
       "Write out all log-messages which belong to a module selected in the module-list and "
       "\nwhich belong to a case NOT selected in the case-list."},
  };
  for (const Case& c : cases) {
    // The comparison is exact, including the space before the line break.
    EXPECT_EQ(ResultingFilterText(c.modules, c.cases), c.text)
        << static_cast<int>(c.modules) << "/" << static_cast<int>(c.cases);
  }
}

}  // namespace
