/*
 * Converts the filter text of a module or case column into a dialog choice with its checked names
 * and back, and words the combined effect of both columns. The text is either a boolean or a list
 * of names; whether a list selects or suppresses comes from a separate flag. FilterValueOf gives
 * the same text for both list choices, so that flag has to be stored alongside it.
 */
#include "config_manager/core/WriteOutFilter.h"

#include "config_manager/core/ChannelSettings.h"
#include "engine/config/CCPropertySet.h"
#include "engine/logging/CommaList.h"

namespace {

bool IsList(FilterChoice choice) {
  return choice == FilterChoice::WriteOutList || choice == FilterChoice::SuppressList;
}

const char* Selected(FilterChoice choice) {
  return choice == FilterChoice::SuppressList ? "NOT selected" : "selected";
}

}  // namespace

FilterColumn FilterColumnOf(const std::string& value, bool suppress) {
  // An empty value filters nothing, as the engine reads it.
  if (SplitCommaList(value).empty()) return {FilterChoice::WriteOutAll, {}};
  // The value is read the way the engine reads a boolean; what is no boolean is a list.
  CCPropertySet probe("");
  probe.SetValue("v", value.c_str());
  // The value is read twice with opposite defaults. A real boolean gives the same answer both
  // times, while "Net, Db" gives the default each time, so asTrue and asFalse are both true and
  // the value is taken as a list.
  const bool asTrue = probe.GetBool("v", true);
  const bool asFalse = !probe.GetBool("v", false);
  if (asTrue && !asFalse) return {FilterChoice::WriteOutAll, {}};
  if (asFalse && !asTrue) return {FilterChoice::WriteOutNothing, {}};
  return {suppress ? FilterChoice::SuppressList : FilterChoice::WriteOutList,
          SplitCommaList(value)};
}

std::string FilterValueOf(const FilterColumn& column) {
  switch (column.choice) {
    case FilterChoice::WriteOutAll:
      return "true";
    case FilterChoice::WriteOutNothing:
      return "false";
    case FilterChoice::WriteOutList:
    case FilterChoice::SuppressList:
      break;
  }
  return JoinList(column.checked);
}

std::string ResultingFilterText(FilterChoice modules, FilterChoice cases) {
  std::string text = "Write out ";
  if (modules == FilterChoice::WriteOutNothing) {
    return text + "no log-messages (all modules suppressed).";
  }
  if (cases == FilterChoice::WriteOutNothing) {
    return text + "no log-messages (all cases suppressed).";
  }
  // With WriteOutNothing handled above for both columns, a choice that is not a list can only be
  // WriteOutAll here, so that column adds no condition to the sentence.
  if (!IsList(modules) && !IsList(cases)) return text + "all log-messages (no filtering).";
  if (!IsList(modules)) {
    return text + "all log-messages of cases that are " + Selected(cases) + " in the case-list.";
  }
  if (!IsList(cases)) {
    return text + "all log-messages of modules that are " + Selected(modules) +
           " in the module-list.";
  }
  return text + "all log-messages which belong to a module " + Selected(modules) +
         " in the module-list and \nwhich belong to a case " + Selected(cases) +
         " in the case-list.";
}
