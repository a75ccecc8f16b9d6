/*
 * Looks for one fixed text inside entry texts; without case matching, it folds the search text
 * once up front and the searched characters as it compares them.
 */
#include "viewer/core/CCTextSearch.h"

#include <algorithm>

namespace {
char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

CCTextSearch::CCTextSearch(std::string text, bool matchCase)
    : m_text(std::move(text)), m_matchCase(matchCase) {
  if (!m_matchCase) std::transform(m_text.begin(), m_text.end(), m_text.begin(), Folded);
}

std::size_t CCTextSearch::Find(std::string_view text, std::size_t from) const {
  if (m_text.empty() || from > text.size()) return npos;
  if (m_matchCase) return text.find(m_text, from);
  // b is already lower case from the constructor: "Err" is kept as "err" and found in "an ERR" at
  // 3.
  const auto found =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), m_text.begin(),
                  m_text.end(), [](char a, char b) { return Folded(a) == b; });
  return found == text.end() ? npos : static_cast<std::size_t>(found - text.begin());
}
