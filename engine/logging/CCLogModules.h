#pragma once

#include <cstddef>
#include <vector>

class CCModuleLogging;

// A set of logging modules (the targets of a message, the forward targets of a channel). Each
// module appears once; the set keeps the order in which modules were added and owns none of them.
// Not synchronised: the owner guards it.
class CCLogModules {
 public:
  using const_iterator = std::vector<CCModuleLogging*>::const_iterator;

  // Adds the module; false when it is already in the set.
  bool Add(CCModuleLogging* module);
  // Removes the module; false when it was not in the set.
  bool Remove(CCModuleLogging* module);
  bool Contains(const CCModuleLogging* module) const;
  void Clear() { m_modules.clear(); }
  bool Empty() const { return m_modules.empty(); }
  std::size_t Count() const { return m_modules.size(); }
  const_iterator begin() const { return m_modules.begin(); }
  const_iterator end() const { return m_modules.end(); }

 private:
  std::vector<CCModuleLogging*> m_modules;
};
