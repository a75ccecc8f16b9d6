/*
 * Classifies a file by comparing the leading bytes it has, up to the marker's length, with the
 * marker.
 */
#include "viewer/core/KlfFileStart.h"

#include <algorithm>
#include <fstream>
#include <string_view>

KlfFileStart CheckKlfFileStart(const std::string& path) {
  static constexpr std::string_view kStart = "[LOG-HEADER]";
  char start[kStart.size()] = {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return KlfFileStart::kNotKlf;
  file.read(start, sizeof start);
  const auto count = static_cast<std::size_t>(file.gcount());
  // An empty file compares zero bytes, which counts as equal, so it ends as kIncomplete.
  if (!std::equal(start, start + count, kStart.begin())) return KlfFileStart::kNotKlf;
  return count == kStart.size() ? KlfFileStart::kKlf : KlfFileStart::kIncomplete;
}
