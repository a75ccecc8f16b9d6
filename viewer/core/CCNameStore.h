#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A list of unique names numbered 0, 1, 2, ...: the module list and the case list of a log
// channel store, shared by all readers of the store. Names are appended, or placed at the index a
// file gives them; an index below Count() may have no name yet (its announcement was lost).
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
  // Gives the name the index a file numbers it with: at an index without a name (beyond the end,
  // or one left free), the name goes there (indices skipped on the way stay without a name). At
  // an index that has a name already: nothing when it is this name, or the one a file header
  // writes for it (TAB, CR and LF become blanks there); otherwise the name is added as by Add
  // (a file numbered by another writer). Returns the name's index, or kNoIndex when nothing was
  // added. index kNoIndex names nothing.
  std::uint16_t Place(std::uint16_t index, std::string_view name);
  // The name at index; null when there is none.
  const char* Name(std::uint16_t index) const;
  // The name at index, or the index in decimal when it has none (65535 included), as entries
  // show a module or case that cannot be named.
  const char* Shown(std::uint16_t index) const;
  // The index of name, or -1.
  int IndexOf(std::string_view name) const;
  int Count() const;
  // The index of the name added last; -1 before the first.
  int LastAdded() const;

  // Called with the index and the name of every newly added name (set by the owning store).
  void SetAddedCallback(std::function<void(std::uint16_t, std::string_view)> callback);

 private:
  std::uint16_t Added(std::unique_lock<std::mutex>& lock, std::uint16_t index,
                      std::string_view name);

  mutable std::mutex m_lock;
  std::deque<std::string> m_texts;          // a deque keeps every name where it is
  std::vector<const std::string*> m_names;  // by index; null: no name
  std::unordered_map<std::string_view, std::uint16_t> m_indices;
  mutable std::unordered_map<std::uint16_t, std::string> m_numbers;  // Shown for indices unnamed
  std::function<void(std::uint16_t, std::string_view)> m_added;
};

// The module names of a store.
class CCModuleStore : public CCNameStore {};
// The case names of a store.
class CCCaseStore : public CCNameStore {};
