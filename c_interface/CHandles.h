// Conversions shared by the C interface's exports: handles, booleans, levels and texts.
#ifndef ORXLOG_C_INTERFACE_CHANDLES_H
#define ORXLOG_C_INTERFACE_CHANDLES_H

#include <string>

#include "c_interface/CCActiveLogMsgMap.h"
#include "c_interface/CCChannelHandleMap.h"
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
// The one table of channel handles of the process.
CCChannelHandleMap& ChannelHandles();

// The handle of the named channel when the library returned it (not null); NULL otherwise. Only
// the name is used: the channel object may go at any moment.
inline OrxLogChannelHandle ToHandle(const OrxOutputLogChannel* channel, const char* name) {
  if (channel == nullptr) return nullptr;
  // A handle is the key's value by contract, not a pointer to follow.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<OrxLogChannelHandle>(
      static_cast<std::uintptr_t>(ChannelHandles().KeyOf(name)));
}
// The channel name a handle stands for; null for NULL and for handles of an ended run.
inline const std::string* ChannelName(OrxLogChannelHandle handle) {
  return ChannelHandles().NameOf(reinterpret_cast<std::uintptr_t>(handle));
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
