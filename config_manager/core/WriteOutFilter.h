#pragma once

#include <string>
#include <vector>

// The write-out filter of a channel as the filter dialog edits it: per column (modules, cases)
// one of four choices and the checked names, read from and written to "LogModules"/"LogCases"
// and "LogSuppressModules"/"LogSuppressCases".

enum class FilterChoice { WriteOutAll, WriteOutNothing, WriteOutList, SuppressList };

struct FilterColumn {
  FilterChoice choice = FilterChoice::WriteOutAll;
  std::vector<std::string> checked;  // the listed names, for the two list choices
};

// The column a filter value and its suppress flag give: "true" all, "false" nothing (also as
// the engine reads booleans), any other text the list of its names.
FilterColumn FilterColumnOf(const std::string& value, bool suppress);
// The filter value of a column: "true", "false", or the checked names joined by ", " ("" for a
// list choice with nothing checked; the dialog asks before storing "false" then).
std::string FilterValueOf(const FilterColumn& column);

// The "Resulting total filter" line for the module choice and the case choice.
std::string ResultingFilterText(FilterChoice modules, FilterChoice cases);
