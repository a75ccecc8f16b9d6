// The automation message object: one OrxLogMsg handle, the null message until Create.
#ifndef ORXLOG_PYTHON_CCOMORXLOGMSG_H
#define ORXLOG_PYTHON_CCOMORXLOGMSG_H

#include <pybind11/pybind11.h>

#include "orxloglib2/OrxLogLib.h"
#include "python/src/PyText.h"

namespace orx::python {

// Releasing the object destroys its handle, which sends a message that no other holder shares
// and that was neither sent nor cancelled.
class CComOrxLogMsg {
 public:
  CComOrxLogMsg() = default;
  CComOrxLogMsg(const CComOrxLogMsg&) = delete;
  CComOrxLogMsg& operator=(const CComOrxLogMsg&) = delete;

  void Create(const TextArg& module, const TextArg& logCase, short level,
              const TextArg& channelName);
  pybind11::object TimeAsString() { return ToPython(m_msg.GetTimeAsString()); }
  pybind11::object Module() { return ToPython(m_msg.GetModule()); }
  pybind11::object Case() { return ToPython(m_msg.GetCase()); }
  pybind11::object Text() { return ToPython(m_msg.GetText()); }
  pybind11::object LogChannelName() { return ToPython(m_msg.GetLogChannelName()); }
  short GetLogLevel() { return m_msg.GetLogLevel(); }
  void SetLogLevel(short level) { m_msg.SetLogLevel(static_cast<OrxLogLevel>(level)); }
  void AddLogLevel(short level) { m_msg.AddLogLevel(static_cast<OrxLogLevel>(level)); }
  bool Send() { return m_msg.Send(); }
  bool Cancel() { return m_msg.Cancel(); }
  bool WillBeLogged() { return m_msg.WillBeLogged(); }
  void Add(const TextArg& text) { m_msg << text.c_str(); }
  bool AddParam(const TextArg& name, const TextArg& value, bool copyValueToMsgText,
                bool copyParamNameToMsgText);
  bool IsNullLogMsg() { return m_msg.IsNullLogMsg(); }
  bool WillBeLoggedTo(const TextArg& channelName) {
    return m_msg.WillBeLoggedTo(channelName.c_str());
  }

 private:
  OrxLogMsg m_msg;
};

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_CCOMORXLOGMSG_H
