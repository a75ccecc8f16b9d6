#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "engine/base/CCIndexedList.h"
#include "engine/base/CCStrStream.h"

// A registry of names with numbers (module and case names of a channel). Names are numbered
// 0, 1, 2, ... in registration order; the same name may be registered twice and then has two
// numbers, of which lookup by name returns the lowest. Lookup by name is a hash lookup.
//
// Thread-safe: every operation takes the registry's own lock, except a look-up by name that the
// calling thread made shortly before: each thread remembers its last few answers, which stay
// good until a name loses its number (Remove, Clear). Returned name pointers point
// into the registry and stay valid until that entry is removed or the registry is cleared or
// destroyed (names never change once registered). Positions stay valid while other names are
// added.
class CCIndexedStrStreamList : public CCIndexedList<unsigned, CCStrStream> {
 public:
  CCIndexedStrStreamList();

  bool Remove(Position position) override;
  void Clear() override;

  Position First();
  Position End();
  Position Next(Position position);
  // The name at `position`; null at the end.
  const CCStrStream* At(Position position);
  // The number of the name at `position`, which must not be the end.
  unsigned NumberAt(Position position);
  int Count() const;

  // Register a name; returns its number.
  unsigned Append(const CCStrStream& name);
  unsigned Prepend(const CCStrStream& name);
  // Take ownership of `name` and register it; returns its number.
  unsigned Append(CCStrStream* name) override;
  unsigned Prepend(CCStrStream* name) override;

  // The lowest number registered for `name`, or -1.
  int IndexOf(const char* name) const;
  int IndexOf(const CCStrStream& name) const;
  // The name numbered `number`, or null.
  const CCStrStream* NameOf(unsigned number) const;

 private:
  using Base = CCIndexedList<unsigned, CCStrStream>;
  // Unlocked iteration would race with registration: only the locked operations are offered.
  using Base::begin;
  using Base::end;

  int Lookup(std::string_view name) const;
  void IndexNew(const CCStrStream& name, unsigned number);
  void Unindex(Position position);

  mutable std::mutex m_lock;
  const std::uint64_t m_id;  // names this registry in the threads' remembered answers
  // Changes whenever a name loses its number; remembered answers of an older epoch are void.
  std::atomic<std::uint64_t> m_epoch{0};
  // Each name's lowest number; the keys view the registered names themselves.
  std::unordered_map<std::string_view, unsigned> m_lowest;
};
