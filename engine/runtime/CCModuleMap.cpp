/*
 * Maps names to modules under one mutex, treating a null name as the empty one. The first module
 * to enter a name keeps it, because emplace leaves an existing entry alone.
 */
#include "engine/runtime/CCModuleMap.h"

CCModuleMap& CCModuleMap::Instance() {
  // Never destroyed: modules are deleted during static destruction when the library unloads.
  static CCModuleMap* const instance = new CCModuleMap;
  return *instance;
}

bool CCModuleMap::Add(const char* name, CCModule* module) {
  std::lock_guard guard(m_mutex);
  return m_modules.emplace(name ? name : "", module).second;
}

CCModule* CCModuleMap::Find(const char* name) const {
  std::lock_guard guard(m_mutex);
  const auto found = m_modules.find(std::string_view(name ? name : ""));
  return found == m_modules.end() ? nullptr : found->second;
}

// Returns with the mutex still locked; parent and child must each call ReleaseAfterFork, or the
// next registry call there blocks.
void CCModuleMap::HoldForFork() {
  m_mutex.lock();
}

void CCModuleMap::ReleaseAfterFork(bool child) {
  if (child) m_modules.clear();
  m_mutex.unlock();
}

bool CCModuleMap::Remove(const char* name, const CCModule* module) {
  std::lock_guard guard(m_mutex);
  const auto found = m_modules.find(std::string_view(name ? name : ""));
  if (found == m_modules.end() || found->second != module) return false;
  m_modules.erase(found);
  return true;
}
