#include "engine/base/CCIndexedStrStreamList.h"

#include "engine/base/HotPath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

using Position = CCIndexedStrStreamList::Position;

namespace {

std::atomic<std::uint64_t> g_nextRegistryId{1};

// A name found, kept in place: the cache has no destructor, so a thread may still use it after its
// thread-local objects were destroyed (a message logged from a static destructor or an atexit
// handler). Longer names are not remembered.
struct RememberedLookup {
  static constexpr std::size_t kMaxName = 46;

  bool Matches(std::uint64_t registryId, std::uint64_t atEpoch, std::string_view wanted) const {
    return registry == registryId && epoch == atEpoch && std::string_view(name, length) == wanted;
  }

  std::uint64_t registry = 0;
  std::uint64_t epoch = 0;
  int number = -1;
  std::uint8_t length = 0;
  char name[kMaxName];
};

// The last few names a thread found: a thread mostly logs under a handful of module and case
// names, and finding one of those again then needs no lock.
struct RememberedLookups {
  std::array<RememberedLookup, 4> entries;
  std::size_t next = 0;
};

static_assert(std::is_trivially_destructible_v<RememberedLookups>);
thread_local RememberedLookups t_remembered;

}  // namespace

CCIndexedStrStreamList::CCIndexedStrStreamList() : m_id(g_nextRegistryId.fetch_add(1)) {}

bool CCIndexedStrStreamList::Remove(Position position) {
  std::lock_guard guard(m_lock);
  if (position == Base::End()) return false;
  m_epoch.fetch_add(1, std::memory_order_release);
  Unindex(position);
  return Base::Remove(position);
}

void CCIndexedStrStreamList::Clear() {
  std::lock_guard guard(m_lock);
  m_epoch.fetch_add(1, std::memory_order_release);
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

ORX_HOT_PATH int CCIndexedStrStreamList::IndexOf(const char* name) const {
  return Lookup(name ? std::string_view(name) : std::string_view());
}

int CCIndexedStrStreamList::IndexOf(const CCStrStream& name) const {
  return Lookup(name.View());
}

const CCStrStream* CCIndexedStrStreamList::NameOf(unsigned number) const {
  std::lock_guard guard(m_lock);
  return ItemOf(number);
}

ORX_HOT_PATH int CCIndexedStrStreamList::Lookup(std::string_view name) const {
  // Read before the look-up: an answer found under an epoch that has moved on is never used.
  const std::uint64_t epoch = m_epoch.load(std::memory_order_acquire);
  for (const RememberedLookup& entry : t_remembered.entries) {
    if (entry.Matches(m_id, epoch, name)) return entry.number;
  }
  int number = -1;
  {
    std::lock_guard guard(m_lock);
    auto it = m_lowest.find(name);
    if (it != m_lowest.end()) number = static_cast<int>(it->second);
  }
  // Only found names are remembered: a name registered later would make "not found" wrong.
  if (number >= 0 && name.size() <= RememberedLookup::kMaxName) {
    RememberedLookup& slot =
        t_remembered.entries[t_remembered.next++ % t_remembered.entries.size()];
    slot.registry = m_id;
    slot.epoch = epoch;
    slot.number = number;
    slot.length = static_cast<std::uint8_t>(name.size());
    name.copy(slot.name, name.size());
  }
  return number;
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
