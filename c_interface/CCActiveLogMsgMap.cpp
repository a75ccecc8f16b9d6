/*
 * Hands out ascending keys for messages and finds or removes them under one table lock, while the
 * closing sweep also takes each message's own lock before marking and sending it.
 */
#include "c_interface/CCActiveLogMsgMap.h"

#include <utility>

namespace {
const char* const kForgottenWarning = "\n-----\nWarning: Logmessage not sent/cancelled explicitely";
}  // namespace

CCActiveLogMsgMap::Key CCActiveLogMsgMap::Register(std::shared_ptr<Active> msg) {
  std::lock_guard<std::mutex> guard(m_lock);
  const Key key = m_nextKey++;
  m_messages.emplace(key, std::move(msg));
  return key;
}

std::shared_ptr<CCActiveLogMsgMap::Active> CCActiveLogMsgMap::Find(Key key) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_messages.find(key);
  return it == m_messages.end() ? nullptr : it->second;
}

std::shared_ptr<CCActiveLogMsgMap::Active> CCActiveLogMsgMap::Take(Key key) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_messages.find(key);
  if (it == m_messages.end()) return nullptr;
  std::shared_ptr<CCActiveLogMsgMap::Active> taken = std::move(it->second);
  m_messages.erase(it);
  return taken;
}

void CCActiveLogMsgMap::SendForgotten() {
  // Declared before the guard, so this map lets go of the messages only after the table lock is
  // released.
  std::map<Key, std::shared_ptr<Active>> forgotten;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [key, active] : m_messages) {
      // Waits for an operation already running on this message, which holds this lock but not the
      // table's.
      std::lock_guard<std::mutex> use(active->use);
      active->msg << kForgottenWarning;
      active->msg.AddLogLevel(LEVEL_WARNING);
      active->msg.Send();
    }
    forgotten.swap(m_messages);
  }
}
