// The free functions of the C++ interface.
#include <orxloglib2/OrxLogLib.h>

#include "engine/logging/CCLogLibrary.h"
#include "engine/logging/SendWaitCheck.h"

OrxLogLib& GetOrxLogLib() {
  return CCLogLibrary::Instance();
}

void QuickLog(const char* module, const char* logCase, const char* text, OrxLogLevel level,
              const char* channelName) {
  // The text must be streamed in before Send, since nothing is added to the message afterwards.
  OrxLogMsg message(module, logCase, level, channelName);
  message << text;
  message.Send();
}

// Both arguments are handed on unchanged, null included; context is not read here.
void SetOrxSendWaitCheck(OrxSendWaitCheck check, void* context) {
  SetSendWaitCheck(check, context);
}
