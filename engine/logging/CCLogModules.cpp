/*
 * Keeps a small ordered set of target pointers in an inline array, and moves them all to a vector
 * when a third one arrives.
 */
#include "engine/logging/CCLogModules.h"

#include "engine/base/HotPath.h"

#include <algorithm>

ORX_HOT_PATH bool CCLogModules::Add(CCLogTarget* target) {
  if (Contains(target)) return false;
  if (m_overflow.empty() && m_count < kInline) {
    m_inline[m_count++] = target;
    return true;
  }
  if (m_overflow.empty()) m_overflow.assign(m_inline.begin(), m_inline.end());
  m_overflow.push_back(target);
  ++m_count;
  return true;
}

bool CCLogModules::Remove(CCLogTarget* target) {
  CCLogTarget** first = Data();
  CCLogTarget** last = first + m_count;
  CCLogTarget** found = std::find(first, last, target);
  if (found == last) return false;
  std::copy(found + 1, last, found);
  --m_count;
  // The vector must shrink with m_count. Data() returns to the inline array only once the vector
  // is empty, when the count is 0 too.
  if (!m_overflow.empty()) m_overflow.pop_back();
  return true;
}

ORX_HOT_PATH bool CCLogModules::Contains(const CCLogTarget* target) const {
  return std::find(begin(), end(), target) != end();
}

void CCLogModules::Clear() {
  m_count = 0;
  m_overflow.clear();
}
