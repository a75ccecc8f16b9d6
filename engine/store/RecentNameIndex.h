#pragma once

#include <string>

class CCIndexedStrStreamList;

// The number of the name a registry was last asked for. Consecutive records mostly carry the same
// module and case, and a channel's registries never renumber or remove a name, so the registry
// (whose lock the senders share) is asked only when the name changes. A name it does not hold is
// asked for every time, since it may be registered meanwhile. For one registry and one thread.
class RecentNameIndex {
 public:
  // IndexOf of the registry: the lowest number of name, or -1.
  int Lookup(const CCIndexedStrStreamList& names, const char* name);

 private:
  std::string m_name;
  int m_index = -1;  // of m_name; -1 while nothing is remembered
};
