// The automation channel object: a channel name, looked up again at every call.
#ifndef ORXLOG_PYTHON_CCOMORXOUTPUTLOGCHANNEL_H
#define ORXLOG_PYTHON_CCOMORXOUTPUTLOGCHANNEL_H

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "orxloglib2/OrxLogLib.h"
#include "python/src/CComOrxLogMsg.h"
#include "python/src/PyText.h"

namespace orx::python {

// Stays usable while its channel is closed and opened again; while no channel of its name is
// open, every member gives its "not open" result.
class CComOrxOutputLogChannel {
 public:
  CComOrxOutputLogChannel() = default;
  explicit CComOrxOutputLogChannel(std::string name) : m_name(std::move(name)) {}
  CComOrxOutputLogChannel(const CComOrxOutputLogChannel&) = delete;
  CComOrxOutputLogChannel& operator=(const CComOrxOutputLogChannel&) = delete;

  pybind11::object Name() const { return ToPython(m_name.c_str()); }
  pybind11::object CurrentLogFile() const;  // None when not open
  bool QuickLog(const TextArg& module, const TextArg& logCase, const TextArg& text, short level);
  std::unique_ptr<CComOrxLogMsg> CreateLogMsg(const TextArg& module, const TextArg& logCase,
                                              short level);
  bool IsOpen() const;
  bool AddForward(const TextArg& forwardLogChannelName);
  bool RemoveForward(const TextArg& forwardLogChannelName);

 private:
  // Runs operation on the open channel of the name, or returns fallback; the channel stays
  // alive meanwhile.
  template <typename Result, typename Operation>
  Result WithChannel(Result fallback, Operation operation) const;

  std::string m_name;
};

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_CCOMORXOUTPUTLOGCHANNEL_H
