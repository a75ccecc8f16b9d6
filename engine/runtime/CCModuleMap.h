#pragma once

#include <map>
#include <mutex>
#include <string>

class CCModule;

// The process-wide registry of modules by name (exact, case-sensitive). Not owning. Thread-safe;
// a module found here stays valid only as long as its owner keeps it.
class CCModuleMap {
 public:
  static CCModuleMap& Instance();

  // Enters a module under a name; false, changing nothing, when the name is already present.
  bool Add(const char* name, CCModule* module);
  // The module registered under the name, or null.
  CCModule* Find(const char* name) const;
  // Removes the entry of a name when it is this module's; false otherwise.
  bool Remove(const char* name, const CCModule* module);

  // Around fork(): HoldForFork takes the registry's lock in the forking thread; ReleaseAfterFork
  // gives it back, in the child after forgetting every module (they belong to the parent's
  // threads).
  void HoldForFork();
  void ReleaseAfterFork(bool child);

 private:
  CCModuleMap() = default;

  mutable std::mutex m_mutex;
  std::map<std::string, CCModule*, std::less<>> m_modules;
};
