#include "c_interface/CCActiveLogMsgMap.h"

#include <utility>

namespace {
const char* const kForgottenWarning = "\n-----\nWarning: Logmessage not sent/cancelled explicitely";
}  // namespace

CCActiveLogMsgMap::Key CCActiveLogMsgMap::Register(std::shared_ptr<OrxLogMsg> msg) {
  std::lock_guard<std::mutex> guard(m_lock);
  const Key key = m_nextKey++;
  m_messages.emplace(key, std::move(msg));
  return key;
}

std::shared_ptr<OrxLogMsg> CCActiveLogMsgMap::Find(Key key) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_messages.find(key);
  return it == m_messages.end() ? nullptr : it->second;
}

bool CCActiveLogMsgMap::Remove(Key key) {
  std::shared_ptr<OrxLogMsg> removed;  // released after the lock, so no destructor runs under it
  {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_messages.find(key);
    if (it == m_messages.end()) return false;
    removed = std::move(it->second);
    m_messages.erase(it);
  }
  return true;
}

void CCActiveLogMsgMap::SendForgotten() {
  std::map<Key, std::shared_ptr<OrxLogMsg>> forgotten;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [key, msg] : m_messages) {
      *msg << kForgottenWarning;
      msg->AddLogLevel(LEVEL_WARNING);
      msg->Send();
    }
    forgotten.swap(m_messages);
  }
}
