// The table of active messages behind the C interface's message handles.
#ifndef ORXLOG_C_INTERFACE_CCACTIVELOGMSGMAP_H
#define ORXLOG_C_INTERFACE_CCACTIVELOGMSGMAP_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "orxloglib2/OrxLogLib.h"

// Owns the OrxLogMsg of every registered message handle, keyed by the handle's value.
//
// Keys come from a 64-bit counter and are never reused, so a handle kept after its message was
// sent or cancelled is simply unregistered and cannot reach a later message. Because keys only
// grow, the map's key order is the order of creation.
//
// Find() hands out a shared owner: a message operation running outside the lock keeps its
// OrxLogMsg alive even if another thread removes the handle meanwhile. Every operation on a
// message holds the message's own lock (Active::use), so that the sweep of SendForgotten never
// fills a message while its owner's thread fills it too.
class CCActiveLogMsgMap {
 public:
  // A registered message and the lock its operations hold while they run.
  struct Active {
    template <typename... Args>
    explicit Active(Args&&... args) : msg(std::forward<Args>(args)...) {}
    std::mutex use;
    OrxLogMsg msg;
  };
  using Key = std::uint64_t;
  // Never handed out for a real message: the value of the null message handle.
  static constexpr Key kNullMsgKey = 1;

  CCActiveLogMsgMap() = default;
  CCActiveLogMsgMap(const CCActiveLogMsgMap&) = delete;
  CCActiveLogMsgMap& operator=(const CCActiveLogMsgMap&) = delete;

  // Registers the message and returns its new key.
  Key Register(std::shared_ptr<Active> msg);
  // The message of the key, or null when the key is not registered.
  std::shared_ptr<Active> Find(Key key) const;
  // Unregisters the key and hands out its message, or null when the key is not registered. The
  // caller finishes the message outside the lock, and nobody else can reach it any more.
  std::shared_ptr<Active> Take(Key key);
  // Sends every registered message, oldest first, with a warning that it was neither sent nor
  // cancelled by its owner, then unregisters all of them. Holds the lock throughout, so creates
  // and sends of other threads wait until the sweep is over, and each message's lock while it
  // sends that message.
  void SendForgotten();

 private:
  mutable std::mutex m_lock;
  std::map<Key, std::shared_ptr<Active>> m_messages;
  Key m_nextKey = kNullMsgKey + 1;
};

#endif  // ORXLOG_C_INTERFACE_CCACTIVELOGMSGMAP_H
