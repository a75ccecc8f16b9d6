/*
 * Numbers names by their place in a deque and finds them again through a hash map whose keys are
 * views into the deque's own strings. Add changes both containers under one lock, so an index
 * taken from either fits the other.
 */
#include "viewer/core/CCNameStore.h"

std::uint16_t CCNameStore::Add(std::string_view name) {
  std::unique_lock lock(m_lock);
  if (m_indices.contains(name) || m_names.size() >= kNoIndex) return kNoIndex;
  const auto index = static_cast<std::uint16_t>(m_names.size());
  const std::string& added = m_names.emplace_back(name);
  // The key must view the stored string, not the caller's, whose characters may be gone after the
  // call.
  m_indices.emplace(added, index);
  const auto callback = m_added;
  // The store is informed without this lock held: the store reads names under its own lock.
  lock.unlock();
  if (callback) callback(index, added);
  return index;
}

const char* CCNameStore::Name(std::uint16_t index) const {
  std::lock_guard lock(m_lock);
  return index < m_names.size() ? m_names[index].c_str() : nullptr;
}

int CCNameStore::IndexOf(std::string_view name) const {
  std::lock_guard lock(m_lock);
  const auto found = m_indices.find(name);
  return found != m_indices.end() ? found->second : -1;
}

int CCNameStore::Count() const {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_names.size());
}

int CCNameStore::LastAdded() const {
  return Count() - 1;
}

void CCNameStore::SetAddedCallback(std::function<void(std::uint16_t, std::string_view)> callback) {
  std::lock_guard lock(m_lock);
  m_added = std::move(callback);
}
