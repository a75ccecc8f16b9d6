#include "engine/logging/CCLogModules.h"

#include "engine/base/HotPath.h"

#include <algorithm>

ORX_HOT_PATH bool CCLogModules::Add(CCModuleLogging* module) {
  if (Contains(module)) return false;
  if (m_overflow.empty() && m_count < kInline) {
    m_inline[m_count++] = module;
    return true;
  }
  if (m_overflow.empty()) m_overflow.assign(m_inline.begin(), m_inline.end());
  m_overflow.push_back(module);
  ++m_count;
  return true;
}

bool CCLogModules::Remove(CCModuleLogging* module) {
  CCModuleLogging** first = Data();
  CCModuleLogging** last = first + m_count;
  CCModuleLogging** found = std::find(first, last, module);
  if (found == last) return false;
  std::copy(found + 1, last, found);
  --m_count;
  if (!m_overflow.empty()) m_overflow.pop_back();
  return true;
}

ORX_HOT_PATH bool CCLogModules::Contains(const CCModuleLogging* module) const {
  return std::find(begin(), end(), module) != end();
}

void CCLogModules::Clear() {
  m_count = 0;
  m_overflow.clear();
}
