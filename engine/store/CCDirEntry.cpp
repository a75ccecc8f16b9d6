/*
 * Builds a tree in which a parent owns its children and a child points back to its parent. Paths
 * are built by walking up to the root on first request, then kept.
 */
#include "engine/store/CCDirEntry.h"

#include <algorithm>

CCDirEntry::CCDirEntry(std::string name, CCDirEntry* parent, Kind kind, std::int64_t size)
    : m_name(std::move(name)), m_parent(parent), m_kind(kind), m_size(size) {}

CCDirEntry::~CCDirEntry() = default;

const std::string& CCDirEntry::FullPath() {
  // The kept path stays right because name and parent never change: "a" under root "logs" gives
  // "logs/a".
  if (m_fullPath.empty())
    m_fullPath = m_parent == nullptr ? m_name : m_parent->FullPath() + "/" + m_name;
  return m_fullPath;
}

const std::string& CCDirEntry::RelativePath() {
  if (m_relativePath.empty()) {
    m_relativePath =
        m_parent == nullptr ? std::string(".") : m_parent->RelativePath() + "/" + m_name;
  }
  return m_relativePath;
}

CCDirEntry& CCDirEntry::AddChild(std::string name, Kind kind, std::int64_t size) {
  // Before the first child whose name is greater: equal names keep their arrival order.
  const auto place =
      std::upper_bound(m_children.begin(), m_children.end(), name,
                       [](const std::string& key, const std::unique_ptr<CCDirEntry>& child) {
                         return key < child->Name();
                       });
  // Separate allocation keeps the returned reference valid when later insertions move the list's
  // pointers.
  return **m_children.insert(place,
                             std::make_unique<CCDirEntry>(std::move(name), this, kind, size));
}
