#pragma once

#include <utility>

#include "engine/logging/CCBaseLog.h"

// One holder count of a sent log message, as the pending list and the channel's thread keep it.
// Moving one changes no count and touches no message, so that the channel's thread can take
// pending messages in chunks while holding the list's lock only for copying pointers.
class PendingLogMsg {
 public:
  // Takes a count of its own on the message.
  explicit PendingLogMsg(CCBaseLog& message) : m_object(&message) { m_object->AddRef(); }
  // Takes over a count already taken on the message (a raw handle of the pending list's ring).
  static PendingLogMsg Adopt(CCBaseLog& message) { return PendingLogMsg(&message); }
  PendingLogMsg(PendingLogMsg&& other) noexcept
      : m_object(std::exchange(other.m_object, nullptr)) {}
  PendingLogMsg& operator=(PendingLogMsg&& other) noexcept {
    if (this != &other) {
      Release();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  PendingLogMsg(const PendingLogMsg&) = delete;
  PendingLogMsg& operator=(const PendingLogMsg&) = delete;
  ~PendingLogMsg() { Release(); }

  CCBaseLog& Message() const { return *m_object; }

 private:
  explicit PendingLogMsg(CCBaseLog* adopted) : m_object(adopted) {}

  // A message reaches the pending list by being sent, so unlike an application's last handle the
  // last count here has nothing to send: it only lets the message go.
  void Release() {
    if (m_object != nullptr && m_object->Release() == 0) delete m_object;
    m_object = nullptr;
  }

  CCBaseLog* m_object;
};
