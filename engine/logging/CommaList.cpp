/*
 * Scans the text once from left to right and passes each piece between commas through TrimBoth
 * twice.
 */
#include "engine/logging/CommaList.h"

namespace {

void TrimBoth(std::string& item, char c) {
  std::size_t first = item.find_first_not_of(c);
  if (first == std::string::npos) {
    item.clear();
    return;
  }
  item = item.substr(first, item.find_last_not_of(c) - first + 1);
}

}  // namespace

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    // Replacing npos ends the loop: for "a,b" start becomes 4, past size 3, whereas npos + 1 would
    // wrap to 0.
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    TrimBoth(item, ' ');
    TrimBoth(item, '\t');
    if (!item.empty()) items.push_back(item);
    start = comma + 1;
  }
  return items;
}
