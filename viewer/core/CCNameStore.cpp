#include "viewer/core/CCNameStore.h"

#include <algorithm>

namespace {

// A name as a file header writes it: TAB ends a name there, CR and LF end the line.
bool SameInHeader(std::string_view name, std::string_view headerName) {
  return name.size() == headerName.size() &&
         std::equal(name.begin(), name.end(), headerName.begin(), [](char a, char b) {
           const bool blanked = a == '\t' || a == '\r' || a == '\n';
           return (blanked ? ' ' : a) == b;
         });
}

}  // namespace

std::uint16_t CCNameStore::Add(std::string_view name) {
  std::unique_lock lock(m_lock);
  if (m_indices.contains(name) || m_names.size() >= kNoIndex) return kNoIndex;
  return Added(lock, static_cast<std::uint16_t>(m_names.size()), name);
}

std::uint16_t CCNameStore::Place(std::uint16_t index, std::string_view name) {
  std::unique_lock lock(m_lock);
  if (index == kNoIndex) return kNoIndex;
  if (index < m_names.size() && m_names[index] != nullptr) {
    if (SameInHeader(*m_names[index], name) || m_indices.contains(name)) return kNoIndex;
    if (m_names.size() >= kNoIndex) return kNoIndex;
    return Added(lock, static_cast<std::uint16_t>(m_names.size()), name);
  }
  return Added(lock, index, name);
}

// Puts name at index (growing the list to it) and tells the callback; releases the lock.
std::uint16_t CCNameStore::Added(std::unique_lock<std::mutex>& lock, std::uint16_t index,
                                 std::string_view name) {
  if (index >= m_names.size()) m_names.resize(index + 1u, nullptr);
  const std::string& added = m_texts.emplace_back(name);
  m_names[index] = &added;
  m_indices.emplace(added, index);
  const auto callback = m_added;
  // The store is informed without this lock held: the store reads names under its own lock.
  lock.unlock();
  if (callback) callback(index, added);
  return index;
}

const char* CCNameStore::Name(std::uint16_t index) const {
  std::lock_guard lock(m_lock);
  return index < m_names.size() && m_names[index] != nullptr ? m_names[index]->c_str() : nullptr;
}

const char* CCNameStore::Shown(std::uint16_t index) const {
  std::lock_guard lock(m_lock);
  if (index < m_names.size() && m_names[index] != nullptr) return m_names[index]->c_str();
  // Unordered_map nodes stay where they are: the pointer lives as long as the list.
  return m_numbers.try_emplace(index, std::to_string(index)).first->second.c_str();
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
