#pragma once

#include <utility>
#include <vector>

// Rows of a list as ascending, disjoint, inclusive intervals [first, last]: a selection of
// millions of rows in a few pairs.
using RowIntervals = std::vector<std::pair<int, int>>;

// The number of rows the intervals hold.
inline long long IntervalRowCount(const RowIntervals& intervals) {
  long long count = 0;
  for (const auto& [first, last] : intervals) count += last - first + 1;
  return count;
}
