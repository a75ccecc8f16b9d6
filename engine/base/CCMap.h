#pragma once

#include <map>

// An ordered map from keys to value pointers. CCMap does not own its values; CCManagedMap
// (CCManagedMap.h) does. Iteration yields std::pair<const K, V*> in key order.
// Not thread-safe.
template <class K, class V>
class CCMap {
  using Items = std::map<K, V*>;

 public:
  using const_iterator = typename Items::const_iterator;

  CCMap() = default;
  CCMap(const CCMap&) = default;
  CCMap& operator=(const CCMap&) = default;
  virtual ~CCMap() = default;

  // Enters `value` under `key`; returns true when the key was new, false when its value was
  // replaced.
  virtual bool Set(const K& key, V* value) {
    auto [it, added] = m_items.try_emplace(key, value);
    if (!added) it->second = value;
    return added;
  }
  // The value under `key`, or null.
  V* Find(const K& key) const {
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
  }
  virtual bool Remove(const K& key) { return m_items.erase(key) > 0; }
  virtual void Clear() { m_items.clear(); }

  int Count() const { return static_cast<int>(m_items.size()); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

 protected:
  Items m_items;
};
