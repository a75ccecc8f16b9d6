#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCDirEntry;
// The children of an entry, owned, in ascending byte order of their names.
using CCDirEntryList = std::vector<std::unique_ptr<CCDirEntry>>;

// One directory or file found by a scan of a log directory: the root, a day directory
// ("LOG_yyyy_mm_dd"), a run directory ("RUNyyyymmddHHMMSS") or a log file. Children are kept in
// ascending byte order of their names, so for time-stamped names the oldest comes first; equal
// names keep the order in which they were added. Not thread-safe.
class CCDirEntry {
 public:
  enum Kind : std::int32_t { kRoot = 0, kDayDirectory = 1, kRunDirectory = 2, kFile = 3 };

  // parent is not owned; null for the root. size is -1 for directories.
  CCDirEntry(std::string name, CCDirEntry* parent, Kind kind, std::int64_t size);
  CCDirEntry(const CCDirEntry&) = delete;
  CCDirEntry& operator=(const CCDirEntry&) = delete;
  virtual ~CCDirEntry();

  // Parent's full path + "/" + name; the name itself at the root.
  virtual const std::string& FullPath();
  // Parent's relative path + "/" + name; "." at the root.
  virtual const std::string& RelativePath();

  // Adds a child of this entry in its place by name and returns it.
  CCDirEntry& AddChild(std::string name, Kind kind, std::int64_t size);
  // Forgets every child.
  void ClearChildren() { m_children.clear(); }

  const std::string& Name() const { return m_name; }
  const CCDirEntryList& Children() const { return m_children; }
  CCDirEntry* Parent() const { return m_parent; }
  Kind GetKind() const { return m_kind; }
  std::int64_t Size() const { return m_size; }

 private:
  std::string m_name;
  CCDirEntryList m_children;
  std::string m_fullPath;
  std::string m_relativePath;
  CCDirEntry* m_parent;
  Kind m_kind;
  std::int64_t m_size;
};
