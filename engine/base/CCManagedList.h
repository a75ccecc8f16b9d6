#pragma once

#include <memory>

#include "engine/base/CCList.h"

// A CCList that owns its elements: Append and Prepend take ownership; an element is deleted when
// it is removed, when the list is cleared and when the list is destroyed. Copying makes a deep copy
// (each element copied with its own copy constructor), in the same order.
template <class T>
class CCManagedList : public CCList<T> {
 public:
  using typename CCList<T>::Position;

  CCManagedList() = default;
  CCManagedList(const CCManagedList& other) : CCList<T>() { CopyFrom(other); }
  CCManagedList& operator=(const CCManagedList& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~CCManagedList() override { Clear(); }

  bool Remove(Position position) override {
    T* item = this->At(position);
    if (!CCList<T>::Remove(position)) return false;
    delete item;
    return true;
  }

  void Clear() override {
    while (!this->m_items.empty()) {
      T* item = this->m_items.front();
      this->m_items.pop_front();
      delete item;
    }
  }

 private:
  void CopyFrom(const CCManagedList& other) {
    for (const T& item : other) {
      auto copy = std::make_unique<T>(item);
      this->Append(copy.get());
      static_cast<void>(copy.release());  // the list owns it now
    }
  }
};
