// Reads arbitrary bytes as filter text pasted into a filter set. The filters built must judge an
// entry, and their text form pasted again must build the same filters (copy and paste loses
// nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCNameStore.h"

namespace {

// Pastes text into a fresh set and gives the set's filters as text again.
std::string PasteAndCopy(std::string_view text) {
  CCNameStore modules;
  CCNameStore cases;
  modules.Add("Module");
  CCFilterStore set(modules, cases);
  CCLogFilterList placeholders;
  set.ParseText(text, placeholders, set);
  const CCLogFilterEntry entry{"Module", "Case", text};
  std::string copied;
  for (const auto& filter : set.Subfilters()) {
    (void)filter->Matches(entry);
    if (!copied.empty()) copied += "\r\n";
    filter->AppendText(copied, true, 0);
  }
  return copied;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string copied = PasteAndCopy({reinterpret_cast<const char*>(data), size});
  FuzzCheck(PasteAndCopy(copied) == copied, "pasting the copied text changed it");
  return 0;
}
