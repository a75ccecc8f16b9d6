#pragma once

#include <cstddef>
#include <iterator>
#include <list>

// A doubly linked list of element pointers with a count. CCList does not own its elements;
// CCManagedList (CCManagedList.h) does. Positions are stable: adding elements never invalidates
// a position, removing one invalidates only that one.
// Iteration (range-for or First/Next/End) yields references to the elements.
// Not thread-safe.
template <class T>
class CCList {
  using Items = std::list<T*>;

  template <class Value, class Base>
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iterator() = default;
    explicit Iterator(Base base) : m_base(base) {}
    Value& operator*() const { return **m_base; }
    Value* operator->() const { return *m_base; }
    Iterator& operator++() {
      ++m_base;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++m_base;
      return old;
    }
    Iterator& operator--() {
      --m_base;
      return *this;
    }
    Iterator operator--(int) {
      Iterator old = *this;
      --m_base;
      return old;
    }
    bool operator==(const Iterator& other) const { return m_base == other.m_base; }
    Base Underlying() const { return m_base; }

   private:
    Base m_base{};
  };

 public:
  using iterator = Iterator<T, typename Items::iterator>;
  using const_iterator = Iterator<const T, typename Items::const_iterator>;
  using Position = iterator;

  CCList() = default;
  CCList(const CCList&) = default;
  CCList& operator=(const CCList&) = default;
  virtual ~CCList() = default;

  // Removes the element at `position` (not the end); deleting it is the managed list's business.
  virtual bool Remove(Position position) {
    if (position == End()) return false;
    m_items.erase(position.Underlying());
    return true;
  }
  // Removes every element.
  virtual void Clear() { m_items.clear(); }

  void Append(T* item) { m_items.push_back(item); }
  void Prepend(T* item) { m_items.push_front(item); }

  int Count() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }

  Position First() { return iterator(m_items.begin()); }
  Position End() { return iterator(m_items.end()); }
  static Position Next(Position position) { return ++position; }
  // The element at `position`, or null at the end.
  T* At(Position position) { return position == End() ? nullptr : &*position; }

  iterator begin() { return iterator(m_items.begin()); }
  iterator end() { return iterator(m_items.end()); }
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }

 protected:
  Items m_items;
};
