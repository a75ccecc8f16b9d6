/*
 * Guards the two message calls that would fill m_msg, so a message created while logging is
 * disabled stays the null message.
 */
#include "python/src/CComOrxLogMsg.h"

#include "python/src/ComState.h"

namespace orx::python {

void CComOrxLogMsg::Create(const TextArg& module, const TextArg& logCase, short level,
                           const TextArg& channelName) {
  if (!State().enabled) return;
  m_msg.Create(module.c_str(), logCase.c_str(), static_cast<OrxLogLevel>(level),
               channelName.c_str());
}

bool CComOrxLogMsg::AddParam(const TextArg& name, const TextArg& value, bool copyValueToMsgText,
                             bool copyParamNameToMsgText) {
  // Reports success so that scripts run on unchanged with logging off.
  if (!State().enabled) return true;
  return m_msg.AddParam(name.c_str(), value.c_str(), copyValueToMsgText, copyParamNameToMsgText);
}

}  // namespace orx::python
