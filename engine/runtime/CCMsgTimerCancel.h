#pragma once

#include "engine/runtime/CCMessageTimer.h"

// Asks the timer to stop sending a message. Cancelling a message that is not registered does
// nothing. The request holds the message until it has been executed. Any thread.
class CCMsgTimerCancel : public CCMessageTimer {
 public:
  CCMsgTimerCancel(CCModuleTimer* timer, CCMessage* message);
  void Execute() override;

 private:
  CCSmartPointer<CCMessage*> m_message;
};
