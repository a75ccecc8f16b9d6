#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/base/CCManagedList.h"
#include "engine/base/CCStrStream.h"

// An owning list of elements with unique names and a hashed lookup by name, so that a large
// configuration is read in linear time. `NameOf` gives an element's name, which must not change
// while the element is in the list. Elements are added only through AppendNamed, so that the
// index stays complete; removal and clearing keep it up to date. Copying is deep.
template <class T, const CCStrStream& (T::*NameOf)() const>
class NamedList : public CCManagedList<T> {
 public:
  using typename CCList<T>::Position;

  NamedList() = default;
  NamedList(const NamedList& other) : CCManagedList<T>(other) { Reindex(); }
  NamedList& operator=(const NamedList& other) {
    CCManagedList<T>::operator=(other);
    Reindex();
    return *this;
  }

  bool Remove(Position position) override {
    if (position != this->End()) m_byName.erase(NameAt(*position));
    return CCManagedList<T>::Remove(position);
  }

  void Clear() override {
    m_byName.clear();
    CCManagedList<T>::Clear();
  }

 protected:
  static std::string_view NameView(const char* name) { return name ? name : ""; }

  // The element named `name`, or null.
  T* FindNamed(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
  }

  // Takes ownership of `item`, whose name must not be in the list yet, and appends it.
  T& AppendNamed(T* item) {
    std::unique_ptr<T> owned(item);
    m_byName.emplace(NameAt(*item), item);
    CCList<T>::Append(owned.release());
    return *item;
  }

  bool RemoveNamed(std::string_view name) {
    for (auto position = this->First(); position != this->End(); ++position) {
      if (NameAt(*position) == name) return Remove(position);
    }
    return false;
  }

 private:
  using CCList<T>::Append;
  using CCList<T>::Prepend;

  static std::string_view NameAt(const T& item) { return (item.*NameOf)().View(); }

  void Reindex() {
    m_byName.clear();
    for (T& item : *this) m_byName.emplace(NameAt(item), &item);
  }

  std::unordered_map<std::string_view, T*> m_byName;
};
