/*
 * Maps ids to handlers under one mutex, which also guards the id counter.
 */
#include "engine/runtime/CCMsgHandlerMap.h"

CCMsgHandlerMap& CCMsgHandlerMap::Instance() {
  // Never destroyed: handlers may be deleted during static destruction.
  static CCMsgHandlerMap* const instance = new CCMsgHandlerMap;
  return *instance;
}

unsigned CCMsgHandlerMap::Register(CCMessageHandler* handler) {
  std::lock_guard guard(m_mutex);
  // Incrementing first makes the first id 1.
  const unsigned id = ++m_created;
  m_handlers[id] = handler;
  return id;
}

void CCMsgHandlerMap::Unregister(unsigned id) {
  std::lock_guard guard(m_mutex);
  // Erasing an id that is not registered does nothing.
  m_handlers.erase(id);
}

CCMessageHandler* CCMsgHandlerMap::Find(unsigned id) const {
  std::lock_guard guard(m_mutex);
  const auto found = m_handlers.find(id);
  return found == m_handlers.end() ? nullptr : found->second;
}
