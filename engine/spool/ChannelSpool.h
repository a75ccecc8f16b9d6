#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ServiceSupport.h"
#include "engine/spool/SpoolRecord.h"

// The spool of one channel of one configuration: a file on disk that keeps the messages a
// remote output could not deliver before its channel closed, for the next process that opens the
// same channel of the same configuration file (docs/reliability.md, "Spool").
//
// The file is <directory>/<channel>-<hash>.spool, the hash (64-bit FNV-1a, hex) taken over the
// configuration file's absolute path and the channel name; <directory> is
// $XDG_STATE_HOME/orxlog/spool, else $HOME/.local/state/orxlog/spool, else
// /tmp/orxlog-spool-<uid>, created with mode 0700. Access is under an exclusive flock on the
// file "<spool path>.lock": a process that cannot take it leaves the spool alone.
//
// Not thread-safe: one channel's thread uses it.
class ChannelSpool {
 public:
  enum class LoadResult { Empty, Loaded, Unreadable };

  ChannelSpool(const std::string& configFile, const std::string& channel);
  ChannelSpool(const ChannelSpool&) = delete;
  ChannelSpool& operator=(const ChannelSpool&) = delete;

  static std::string Directory();
  const std::string& Path() const { return m_path; }

  // Takes the lock unless held already; false when another process holds it or the directory
  // cannot be made.
  bool Lock();
  void Unlock() { m_lock.reset(); }
  bool IsLocked() const { return m_lock != nullptr; }
  // Reads the spool (the lock must be held). Unreadable leaves the file where it is, untouched,
  // with the reason in error; Empty when there is no file.
  LoadResult Load(std::vector<SpoolRecord>& records, std::string& error);
  // Replaces the file with records, atomically (the lock must be held); false with the reason.
  bool Save(const std::vector<SpoolRecord>& records, std::string& error);
  // Deletes the file (the lock must be held).
  void Remove();
  // Moves an unreadable file aside, kept as it is under a new name beside it (returned; "" when
  // the move failed), so that the spool's name is free for new records.
  std::string SetAside();

 private:
  std::string m_path;
  std::unique_ptr<orx::platform::InstanceLock> m_lock;
};
