/*
 * Two maps, filled together under one lock, lead from name to key and back, while a set holds the
 * name texts.
 */
#include "c_interface/CCChannelHandleMap.h"

CCChannelHandleMap::Key CCChannelHandleMap::KeyOf(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto [it, added] = m_keys.try_emplace(name, m_nextKey);
  if (added) {
    // Set nodes never move, so this address stays valid after Forget, which leaves m_knownNames
    // alone.
    m_names.emplace(m_nextKey++, &*m_knownNames.insert(name).first);
  }
  return it->second;
}

const std::string* CCChannelHandleMap::NameOf(Key key) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_names.find(key);
  return it == m_names.end() ? nullptr : it->second;
}

void CCChannelHandleMap::Forget() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_keys.clear();
  m_names.clear();
}
