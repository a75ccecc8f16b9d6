#pragma once

#include <array>
#include <cstddef>
#include <vector>

class CCModuleLogging;

// A set of logging modules (the targets of a message, the forward targets of a channel). Each
// module appears once; the set keeps the order in which modules were added and owns none of them.
// Not synchronised: the owner guards it.
//
// Every log message holds one, nearly always with a single module: the first few live inside
// the set itself, so building and copying a small set allocates nothing.
class CCLogModules {
 public:
  using const_iterator = CCModuleLogging* const*;

  // Adds the module; false when it is already in the set.
  bool Add(CCModuleLogging* module);
  // Removes the module; false when it was not in the set.
  bool Remove(CCModuleLogging* module);
  bool Contains(const CCModuleLogging* module) const;
  void Clear();
  bool Empty() const { return m_count == 0; }
  std::size_t Count() const { return m_count; }
  const_iterator begin() const { return Data(); }
  const_iterator end() const { return Data() + m_count; }

 private:
  static constexpr std::size_t kInline = 2;

  CCModuleLogging* const* Data() const {
    return m_overflow.empty() ? m_inline.data() : m_overflow.data();
  }
  CCModuleLogging** Data() { return m_overflow.empty() ? m_inline.data() : m_overflow.data(); }

  std::size_t m_count = 0;
  std::array<CCModuleLogging*, kInline> m_inline{};
  // Holds all modules once there are more than fit inline.
  std::vector<CCModuleLogging*> m_overflow;
};
