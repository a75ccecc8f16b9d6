/*
 * Keeps the last name found with its number; a miss sets m_index to -1, which disables the old
 * m_name.
 */
#include "engine/store/RecentNameIndex.h"

#include "engine/base/CCIndexedStrStreamList.h"

int RecentNameIndex::Lookup(const CCIndexedStrStreamList& names, const char* name) {
  if (name == nullptr) name = "";
  if (m_index >= 0 && m_name == name) return m_index;
  m_index = names.IndexOf(name);
  if (m_index >= 0) m_name = name;
  return m_index;
}
