// Reads arbitrary bytes as a filter-set file (".kfl"). A loaded set saved and loaded again must
// save to the same bytes (nothing lost or added by a round trip), and every filter must be able
// to judge an entry, references included.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratch.h"
#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCNameStore.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string path = ScratchDirectory() + "/input.kfl";
  const std::string first = ScratchDirectory() + "/first.kfl";
  const std::string second = ScratchDirectory() + "/second.kfl";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

  CCNameStore modules;
  CCNameStore cases;
  modules.Add("Module");
  cases.Add("Case");
  CCFilterStore loaded(modules, cases);
  const CCFilterResult result = loaded.Load(path);
  FuzzCheck(result.ok || result.message == "Cyclic filter references not allowed.",
            "a small file could not be loaded");
  // A refused set (a reference cycle) leaves the store empty: nothing to judge or save.
  if (!result.ok) {
    FuzzCheck(loaded.Subfilters().empty(), "a refused set left filters behind");
    return 0;
  }
  const CCLogFilterEntry entry{"Module", "Case", input};
  for (const auto& filter : loaded.Subfilters()) (void)filter->Matches(entry);
  FuzzCheck(loaded.Save(first).ok, "saving failed");
  CCFilterStore again(modules, cases);
  FuzzCheck(again.Load(first).ok, "a saved set could not be loaded");
  FuzzCheck(again.Save(second).ok, "saving again failed");
  FuzzCheck(Contents(first) == Contents(second), "a saved set changed on its way back");
  return 0;
}
