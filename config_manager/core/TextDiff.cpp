#include "config_manager/core/TextDiff.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kContext = 2;
constexpr std::size_t kMaxMiddleLines = 2000;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string line(text.substr(0, newline));
    if (line.ends_with('\r')) line.replace(line.size() - 1, 1, "\\r");
    if (newline == std::string_view::npos) {
      lines.push_back(line + " (no line end)");
      break;
    }
    lines.push_back(std::move(line));
    text.remove_prefix(newline + 1);
  }
  return lines;
}

struct Edit {
  char kind;  // ' ', '-', '+'
  std::size_t beforeLine;
  std::size_t afterLine;
};

// The edit script of the middle parts by a longest common subsequence.
void DiffMiddle(const std::vector<std::string>& a, const std::vector<std::string>& b,
                std::size_t aBegin, std::size_t aEnd, std::size_t bBegin, std::size_t bEnd,
                std::vector<Edit>& edits) {
  const std::size_t n = aEnd - aBegin;
  const std::size_t m = bEnd - bBegin;
  if (n > kMaxMiddleLines || m > kMaxMiddleLines) {
    for (std::size_t i = aBegin; i < aEnd; ++i) edits.push_back({'-', i, bBegin});
    for (std::size_t j = bBegin; j < bEnd; ++j) edits.push_back({'+', aEnd, j});
    return;
  }
  std::vector<std::vector<std::uint16_t>> common(n + 1, std::vector<std::uint16_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = a[aBegin + i] == b[bBegin + j]
                         ? static_cast<std::uint16_t>(common[i + 1][j + 1] + 1)
                         : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[aBegin + i] == b[bBegin + j]) {
      edits.push_back({' ', aBegin + i++, bBegin + j++});
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      edits.push_back({'-', aBegin + i++, bBegin + j});  // removals before additions
    } else {
      edits.push_back({'+', aBegin + i, bBegin + j++});
    }
  }
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& beforeName, const std::string& afterName) {
  if (before == after) return "";
  const std::vector<std::string> a = Lines(before);
  const std::vector<std::string> b = Lines(after);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < prefix; ++i) edits.push_back({' ', i, i});
  DiffMiddle(a, b, prefix, a.size() - suffix, prefix, b.size() - suffix, edits);
  for (std::size_t k = suffix; k-- > 0;) {
    edits.push_back({' ', a.size() - 1 - k, b.size() - 1 - k});
  }
  std::string text = "--- " + beforeName + "\n+++ " + afterName + "\n";
  for (std::size_t k = 0; k < edits.size();) {
    if (edits[k].kind == ' ') {
      ++k;
      continue;
    }
    // A hunk: the changes from k on, joined while fewer than 2 * kContext lines lie between.
    std::size_t end = k;
    for (std::size_t gap = 0, at = k; at < edits.size(); ++at) {
      gap = edits[at].kind == ' ' ? gap + 1 : 0;
      if (gap > 2 * kContext) break;
      if (edits[at].kind != ' ') end = at + 1;
    }
    const std::size_t first = k > kContext ? k - kContext : 0;
    const std::size_t last = std::min(edits.size(), end + kContext);
    std::size_t beforeCount = 0;
    std::size_t afterCount = 0;
    for (std::size_t at = first; at < last; ++at) {
      beforeCount += edits[at].kind != '+';
      afterCount += edits[at].kind != '-';
    }
    text += "@@ -" + std::to_string(edits[first].beforeLine + 1) + "," +
            std::to_string(beforeCount) + " +" + std::to_string(edits[first].afterLine + 1) + "," +
            std::to_string(afterCount) + " @@\n";
    for (std::size_t at = first; at < last; ++at) {
      const Edit& edit = edits[at];
      text += edit.kind;
      text += edit.kind == '+' ? b[edit.afterLine] : a[edit.beforeLine];
      text += "\n";
    }
    k = last;
  }
  return text;
}
