// The table behind the C interface's channel handles.
#ifndef ORXLOG_C_INTERFACE_CCCHANNELHANDLEMAP_H
#define ORXLOG_C_INTERFACE_CCCHANNELHANDLEMAP_H

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

// A channel handle stands for a channel name within one library run; every call through it looks
// the channel up by that name, so a handle never points at a channel object that may be gone.
// Keys come from a counter and are never reused; Forget drops every key of the ended run, and a
// forgotten key then gives the defaults of a NULL handle. Thread-safe.
class CCChannelHandleMap {
 public:
  using Key = std::uint64_t;

  // The key of the named channel in this run: the same one for every call with that name.
  Key KeyOf(const std::string& name);
  // The channel name of the key; null when the key is unknown (or forgotten). The text lives as
  // long as the process: a caller may keep it after the run ended.
  const std::string* NameOf(Key key) const;
  // Forgets every key (the run ended).
  void Forget();

  // Held shared while a call uses a channel object it looked up; held exclusively while the run
  // ends, so that no such call overlaps the deletion of the channels.
  std::shared_mutex& ChannelUse() { return m_channelUse; }

 private:
  mutable std::mutex m_lock;
  std::map<std::string, Key> m_keys;
  std::map<Key, const std::string*> m_names;
  std::set<std::string> m_knownNames;  // never shrinks: one entry per channel name ever used
  Key m_nextKey = 1;
  std::shared_mutex m_channelUse;
};

#endif  // ORXLOG_C_INTERFACE_CCCHANNELHANDLEMAP_H
