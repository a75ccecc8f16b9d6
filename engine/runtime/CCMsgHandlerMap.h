#pragma once

#include <map>
#include <mutex>

class CCMessageHandler;

// The process-wide registry of message handlers by id. Ids are handed out in creation order
// (the n-th handler of the process has id n) and never reused; a handler leaves the registry
// when it is destroyed, so an id never leads to a deleted handler. Thread-safe.
class CCMsgHandlerMap {
 public:
  static CCMsgHandlerMap& Instance();

  // Enters a handler and returns its new id.
  unsigned Register(CCMessageHandler* handler);
  void Unregister(unsigned id);
  // The live handler of that id, or null.
  CCMessageHandler* Find(unsigned id) const;

 private:
  CCMsgHandlerMap() = default;

  mutable std::mutex m_mutex;
  std::map<unsigned, CCMessageHandler*> m_handlers;
  unsigned m_created = 0;
};
