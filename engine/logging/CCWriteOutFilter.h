#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

// The module filter or the case filter of a channel: decides by name whether a message passes.
// Built whole at every reconfiguration and then only read, so it needs no lock of its own.
class CCWriteOutFilter {
 public:
  enum Mode { AllPass = 0, NonePass = 1, List = 2 };

  CCWriteOutFilter() = default;
  CCWriteOutFilter(Mode mode, bool suppress) : m_mode(mode), m_suppress(suppress) {}

  // Adds a listed name; false when it was listed already.
  bool Add(const std::string& name) { return m_names.insert(name).second; }
  bool Remove(const std::string& name) { return m_names.erase(name) > 0; }
  void Clear() { m_names.clear(); }
  bool Contains(std::string_view name) const { return m_names.find(name) != m_names.end(); }

  Mode GetMode() const { return m_mode; }
  bool IsSuppress() const { return m_suppress; }

  // Whether a name lets a message through this filter. A null name (a number the channel cannot
  // name) never passes a list. Names are compared exactly, byte for byte.
  bool Lets(const char* name) const;

 private:
  Mode m_mode = AllPass;
  bool m_suppress = false;
  std::set<std::string, std::less<>> m_names;  // looked up by view, without a copy
};
