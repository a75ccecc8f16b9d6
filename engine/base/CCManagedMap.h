#pragma once

#include <memory>

#include "engine/base/CCMap.h"

// A CCMap that owns its values: Set takes ownership; a value is deleted when it is replaced,
// removed, cleared or when the map is destroyed. Not copyable.
template <class K, class V>
class CCManagedMap : public CCMap<K, V> {
 public:
  CCManagedMap() = default;
  CCManagedMap(const CCManagedMap&) = delete;
  CCManagedMap& operator=(const CCManagedMap&) = delete;
  ~CCManagedMap() override { Clear(); }

  bool Set(const K& key, V* value) override {
    std::unique_ptr<V> owned(value);  // deleted if the map cannot take it
    auto [it, added] = this->m_items.try_emplace(key, value);
    owned.release();
    if (!added && it->second != value) {
      delete it->second;
      it->second = value;
    }
    return added;
  }

  bool Remove(const K& key) override {
    auto it = this->m_items.find(key);
    if (it == this->m_items.end()) return false;
    std::unique_ptr<V> owned(it->second);
    this->m_items.erase(it);
    return true;
  }

  void Clear() override {
    auto items = std::move(this->m_items);
    this->m_items.clear();
    for (auto& entry : items) delete entry.second;
  }
};
