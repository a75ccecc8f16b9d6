#pragma once

#include <memory>

#include "engine/runtime/CCMessagePriority.h"
#include "engine/runtime/CCSmartObjectBase.h"
#include "engine/runtime/CCSmartPointer.h"

class CCModule;

// Data a message carries for the handler that keeps it (the timer keeps a message's schedule
// here). Owned by the message.
class CCMessagePayload {
 public:
  virtual ~CCMessagePayload() = default;
};

// Base of every message passed to a handler thread. A message carries its own behaviour
// (Execute, run on the target module's handler thread), its priority and its target.
//
// Messages are reference counted: create them with new and hand them to Send, or keep them in a
// CCSmartPointer<CCMessage*> to send them again and again (as the timer does). The last holder
// deletes the message.
class CCMessage : public CCSmartObjectBase {
 public:
  // target: the module whose handler executes the message (not owned; may be null, then Send
  // fails). Any priority value is accepted here; the queue refuses values outside 0..3.
  CCMessage(CCModule* target, CCMessagePriority priority);
  ~CCMessage() override;

  // The message's action, run on the target handler's thread. Nothing in the base.
  virtual void Execute();
  // Queues the message on the target module's handler. The message is consumed: when it
  // cannot be queued (no target, a priority outside 0..3) it is released at once and deleted
  // unless someone else holds it. Returns whether it was queued. Thread-safe.
  virtual bool Send();

  CCMessagePriority GetPriority() const { return m_priority; }
  CCModule* GetTarget() const { return m_target; }
  // The payload, owned by the message; null when none. Not synchronised: only the handler that
  // keeps the message touches it.
  CCMessagePayload* GetPayload() const { return m_payload.get(); }
  // Replaces the payload, deleting the previous one.
  void SetPayload(std::unique_ptr<CCMessagePayload> payload) { m_payload = std::move(payload); }

 private:
  const CCMessagePriority m_priority;
  CCModule* const m_target;
  std::unique_ptr<CCMessagePayload> m_payload;
};
