// Reads arbitrary bytes as a filter-set file and judges entries with every filter of the set: the
// evaluation as a graph (each referenced filter once per entry) must give what the filters'
// definition gives when followed naively, wherever the naive walk stays small.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratch.h"
#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCNameStore.h"

namespace {

// The filter's result by its definition, following references as a tree; null once more than
// budget filters were visited.
std::optional<bool> Naive(const CCLogFilter& filter, const CCLogFilterEntry& entry, int& budget) {
  if (--budget < 0) return std::nullopt;
  bool own = true;
  const std::string& name = filter.GetName();
  switch (filter.GetKind()) {
    case CCLogFilter::kModule:
      own = (entry.module == name) != filter.IsNegated();
      break;
    case CCLogFilter::kCase:
      own = (entry.logCase == name) != filter.IsNegated();
      break;
    case CCLogFilter::kString:
      own =
          (!name.empty() && entry.text.find(name) != std::string_view::npos) != filter.IsNegated();
      break;
    case CCLogFilter::kReference: {
      const auto target =
          Naive(*static_cast<const CCLogFilterReference&>(filter).Target(), entry, budget);
      if (!target) return std::nullopt;
      own = *target != filter.IsNegated();
      break;
    }
    case CCLogFilter::kCustom:
      break;
  }
  if (!own) return false;
  if (filter.Subfilters().empty()) return true;
  for (const auto& subfilter : filter.Subfilters()) {
    const auto result = Naive(*subfilter, entry, budget);
    if (!result) return std::nullopt;
    if (*result) return true;
  }
  return false;
}

// Module, case and string names of the set, so that entries meet its filters.
void CollectNames(const CCLogFilter& filter, std::vector<std::string>& names) {
  if (filter.GetKind() != CCLogFilter::kReference) {
    for (const auto& subfilter : filter.Subfilters()) CollectNames(*subfilter, names);
  }
  if (filter.GetKind() != CCLogFilter::kCustom) names.push_back(filter.GetName());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string path = ScratchDirectory() + "/match.kfl";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
  CCNameStore modules;
  CCNameStore cases;
  CCFilterStore set(modules, cases);
  if (!set.Load(path).ok) return 0;
  std::vector<std::string> names{""};
  for (const auto& filter : set.Subfilters()) CollectNames(*filter, names);
  if (names.size() > 8) names.resize(8);
  for (const std::string& module : names) {
    for (const std::string& logCase : names) {
      const std::string text = module + logCase;
      const CCLogFilterEntry entry{module, logCase, text};
      for (const auto& filter : set.Subfilters()) {
        int budget = 20000;
        const auto expected = Naive(*filter, entry, budget);
        const bool matches = filter->Matches(entry);
        FuzzCheck(!expected || *expected == matches, "the graph evaluation differs");
      }
    }
  }
  return 0;
}
