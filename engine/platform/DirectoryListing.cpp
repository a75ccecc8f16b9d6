/*
 * Lists a directory through opendir and readdir, keeping the names that WildcardMatch accepts and
 * sorting them at the end, as readdir promises no order.
 */
#include "engine/platform/DirectoryListing.h"

#include <dirent.h>

#include <algorithm>

namespace orx::platform {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching that returns to the last '*' on a mismatch: linear in practice, and never
  // worse than pattern length times name length.
  std::size_t p = 0, n = 0;
  // starP is the last '*' seen and starN the place in name where its run ends. For "a*bc" and
  // "abxbc", 'x' fails against 'c', so the run grows from "" to "b" and then "bx", after which
  // "bc" matches.
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ListDirectory(const std::string& directory, const std::string& pattern,
                   std::vector<std::string>& names) {
  names.clear();
  const std::string path = directory + "/" + pattern;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  const std::string namePattern = path.substr(slash + 1);

  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (WildcardMatch(namePattern, entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return !names.empty();
}

}  // namespace orx::platform
