#pragma once

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "engine/base/CCManagedList.h"
#include "engine/base/CCMap.h"

// An owning list whose elements carry numbers: each appended or prepended element receives the
// next number of a counter that starts at 0, so numbers run 0, 1, 2, ... in insertion order
// whatever the position in the list. Removing an element does not renumber the others, and its
// number is not handed out again (until Clear, which starts over at 0).
// Not thread-safe; CCIndexedStrStreamList adds a lock.
template <class K, class T>
class CCIndexedList : public CCManagedList<T> {
 public:
  using typename CCList<T>::Position;

  CCIndexedList() = default;
  CCIndexedList(const CCIndexedList&) = delete;
  CCIndexedList& operator=(const CCIndexedList&) = delete;

  // Take ownership of `item`; return the number it received.
  virtual K Append(T* item) { return Insert(item, false); }
  virtual K Prepend(T* item) { return Insert(item, true); }

  // The element numbered `number`, or null.
  T* ItemOf(K number) const { return m_byNumber.Find(number); }
  // The number of the element at `position`, which must not be the end.
  K NumberAt(Position position) const { return m_numbers.at(&*position); }

  bool Remove(Position position) override {
    if (position == this->End()) return false;
    auto number = m_numbers.find(&*position);
    m_byNumber.Remove(number->second);
    m_numbers.erase(number);
    return CCManagedList<T>::Remove(position);
  }

  void Clear() override {
    m_byNumber.Clear();
    m_numbers.clear();
    m_next = K{};
    CCManagedList<T>::Clear();
  }

 private:
  K Insert(T* item, bool atFront) {
    std::unique_ptr<T> owned(item);
    K number = m_next;
    if (number + 1 < number) throw std::overflow_error("CCIndexedList numbers exhausted");
    m_numbers.emplace(item, number);
    m_byNumber.Set(number, item);
    atFront ? CCList<T>::Prepend(owned.release()) : CCList<T>::Append(owned.release());
    ++m_next;
    return number;
  }

  CCMap<K, T> m_byNumber;
  std::unordered_map<const T*, K> m_numbers;
  K m_next{};
};
