#include "engine/logging/CCLogModules.h"

#include <algorithm>

bool CCLogModules::Add(CCModuleLogging* module) {
  if (Contains(module)) return false;
  m_modules.push_back(module);
  return true;
}

bool CCLogModules::Remove(CCModuleLogging* module) {
  auto it = std::find(m_modules.begin(), m_modules.end(), module);
  if (it == m_modules.end()) return false;
  m_modules.erase(it);
  return true;
}

bool CCLogModules::Contains(const CCModuleLogging* module) const {
  return std::find(m_modules.begin(), m_modules.end(), module) != m_modules.end();
}
