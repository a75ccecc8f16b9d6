#pragma once

#include <array>
#include <cstddef>
#include <vector>

class CCLogTarget;

// A set of log targets (the targets of a message, the forward targets of a channel). Each target
// appears once; the set keeps the order in which targets were added and owns none of them.
// Not synchronised: the owner guards it.
//
// Every log message holds one, nearly always with a single target: the first few live inside
// the set itself, so building and copying a small set allocates nothing.
class CCLogModules {
 public:
  using const_iterator = CCLogTarget* const*;

  // Adds the target; false when it is already in the set.
  bool Add(CCLogTarget* target);
  // Removes the target; false when it was not in the set.
  bool Remove(CCLogTarget* target);
  bool Contains(const CCLogTarget* target) const;
  void Clear();
  bool Empty() const { return m_count == 0; }
  std::size_t Count() const { return m_count; }
  const_iterator begin() const { return Data(); }
  const_iterator end() const { return Data() + m_count; }

 private:
  static constexpr std::size_t kInline = 2;

  CCLogTarget* const* Data() const {
    return m_overflow.empty() ? m_inline.data() : m_overflow.data();
  }
  CCLogTarget** Data() { return m_overflow.empty() ? m_inline.data() : m_overflow.data(); }

  std::size_t m_count = 0;
  std::array<CCLogTarget*, kInline> m_inline{};
  // Holds all targets once there are more than fit inline.
  std::vector<CCLogTarget*> m_overflow;
};
