#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// A list of unique names numbered 0, 1, 2, ... in the order they were added: the module list and
// the case list of a log channel store, shared by all readers of the store.
//
// Thread-safe: every operation takes the list's own lock. Returned name pointers stay valid as
// long as the list (names are never removed). The added-callback runs on the adding thread after
// the list's lock is released, so the store may take its own lock in it and read names under it.
class CCNameStore {
 public:
  static constexpr std::uint16_t kNoIndex = 0xFFFF;

  CCNameStore() = default;
  CCNameStore(const CCNameStore&) = delete;
  CCNameStore& operator=(const CCNameStore&) = delete;
  virtual ~CCNameStore() = default;

  // Adds a name that is not present yet and returns its index; kNoIndex, with nothing changed,
  // for a name already present or when the list is full (65535 names).
  std::uint16_t Add(std::string_view name);
  // The name at index; null when there is none.
  const char* Name(std::uint16_t index) const;
  // The index of name, or -1.
  int IndexOf(std::string_view name) const;
  int Count() const;
  // The index of the name added last; -1 before the first.
  int LastAdded() const;

  // Called with the index and the name of every newly added name (set by the owning store).
  void SetAddedCallback(std::function<void(std::uint16_t, std::string_view)> callback);

 private:
  mutable std::mutex m_lock;
  std::deque<std::string> m_names;  // a deque keeps every name where it is
  std::unordered_map<std::string_view, std::uint16_t> m_indices;
  std::function<void(std::uint16_t, std::string_view)> m_added;
};

// The module names of a store.
class CCModuleStore : public CCNameStore {};
// The case names of a store.
class CCCaseStore : public CCNameStore {};
