#include "engine/base/CCIndexedStrStreamList.h"

#include <memory>

using Position = CCIndexedStrStreamList::Position;

bool CCIndexedStrStreamList::Remove(Position position) {
  std::lock_guard guard(m_lock);
  if (position == Base::End()) return false;
  Unindex(position);
  return Base::Remove(position);
}

void CCIndexedStrStreamList::Clear() {
  std::lock_guard guard(m_lock);
  m_lowest.clear();
  Base::Clear();
}

Position CCIndexedStrStreamList::First() {
  std::lock_guard guard(m_lock);
  return Base::First();
}

Position CCIndexedStrStreamList::End() {
  std::lock_guard guard(m_lock);
  return Base::End();
}

Position CCIndexedStrStreamList::Next(Position position) {
  std::lock_guard guard(m_lock);
  return ++position;
}

const CCStrStream* CCIndexedStrStreamList::At(Position position) {
  std::lock_guard guard(m_lock);
  return Base::At(position);
}

unsigned CCIndexedStrStreamList::NumberAt(Position position) {
  std::lock_guard guard(m_lock);
  return Base::NumberAt(position);
}

int CCIndexedStrStreamList::Count() const {
  std::lock_guard guard(m_lock);
  return Base::Count();
}

unsigned CCIndexedStrStreamList::Append(const CCStrStream& name) {
  return Append(std::make_unique<CCStrStream>(name).release());
}

unsigned CCIndexedStrStreamList::Prepend(const CCStrStream& name) {
  return Prepend(std::make_unique<CCStrStream>(name).release());
}

unsigned CCIndexedStrStreamList::Append(CCStrStream* name) {
  std::lock_guard guard(m_lock);
  unsigned number = Base::Append(name);
  IndexNew(*name, number);
  return number;
}

unsigned CCIndexedStrStreamList::Prepend(CCStrStream* name) {
  std::lock_guard guard(m_lock);
  unsigned number = Base::Prepend(name);
  IndexNew(*name, number);
  return number;
}

int CCIndexedStrStreamList::IndexOf(const char* name) const {
  return Lookup(name ? std::string_view(name) : std::string_view());
}

int CCIndexedStrStreamList::IndexOf(const CCStrStream& name) const {
  return Lookup(name.View());
}

const CCStrStream* CCIndexedStrStreamList::NameOf(unsigned number) const {
  std::lock_guard guard(m_lock);
  return ItemOf(number);
}

int CCIndexedStrStreamList::Lookup(std::string_view name) const {
  std::lock_guard guard(m_lock);
  auto it = m_lowest.find(name);
  return it == m_lowest.end() ? -1 : static_cast<int>(it->second);
}

void CCIndexedStrStreamList::IndexNew(const CCStrStream& name, unsigned number) {
  // A new number is higher than every number in use, so an existing entry stays the lowest.
  m_lowest.try_emplace(name.View(), number);
}

void CCIndexedStrStreamList::Unindex(Position position) {
  auto it = m_lowest.find(position->View());
  if (it == m_lowest.end() || it->second != Base::NumberAt(position)) return;
  m_lowest.erase(it);
  // Another registration of the same name may now hold the lowest number.
  const CCStrStream* best = nullptr;
  unsigned bestNumber = 0;
  for (auto other = Base::First(); other != Base::End(); ++other) {
    if (other == position || !(*other == *position)) continue;
    unsigned number = Base::NumberAt(other);
    if (!best || number < bestNumber) {
      best = &*other;
      bestNumber = number;
    }
  }
  if (best) m_lowest.emplace(best->View(), bestNumber);
}
