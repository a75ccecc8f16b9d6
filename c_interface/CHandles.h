// Conversions shared by the C interface's exports: handles, booleans, levels and texts.
#ifndef ORXLOG_C_INTERFACE_CHANDLES_H
#define ORXLOG_C_INTERFACE_CHANDLES_H

#include "c_interface/CCActiveLogMsgMap.h"
#include "orxloglib2/orxloglib2c.h"

namespace orx::c_interface {

// The one table of the process. Constructed on first use, so the create functions work during
// other libraries' static initialisation too.
CCActiveLogMsgMap& ActiveLogMsgs();

inline OrxLogMsgHandle ToHandle(CCActiveLogMsgMap::Key key) {
  // A handle is the key's value by contract, not a pointer to follow.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<OrxLogMsgHandle>(static_cast<std::uintptr_t>(key));
}
inline CCActiveLogMsgMap::Key ToKey(OrxLogMsgHandle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}
inline OrxLogChannelHandle ToHandle(OrxOutputLogChannel* channel) {
  return reinterpret_cast<OrxLogChannelHandle>(channel);
}
inline OrxOutputLogChannel* ToChannel(OrxLogChannelHandle handle) {
  return reinterpret_cast<OrxOutputLogChannel*>(handle);
}

inline int ToInt(bool value) {
  return value ? 1 : 0;
}
// C callers pass levels as plain ints and may combine bits freely.
inline OrxLogLevel ToLevel(int level) {
  return static_cast<OrxLogLevel>(level);
}
// A NULL string argument counts as "".
inline const char* OrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace orx::c_interface

#endif  // ORXLOG_C_INTERFACE_CHANDLES_H
