// The automation library object. It has no state of its own: every object acts on the process's
// one library and on the binding's process-wide state.
#ifndef ORXLOG_PYTHON_CCOMORXLOGLIB_H
#define ORXLOG_PYTHON_CCOMORXLOGLIB_H

#include <pybind11/pybind11.h>

#include <memory>

#include "python/src/CComOrxOutputLogChannel.h"
#include "python/src/PyText.h"

namespace orx::python {

// Objects are counted; when the last one goes while this binding has initialised the library,
// the library is de-initialised, so every pending message reaches its file.
class CComOrxLogLib {
 public:
  CComOrxLogLib();
  ~CComOrxLogLib();
  CComOrxLogLib(const CComOrxLogLib&) = delete;
  CComOrxLogLib& operator=(const CComOrxLogLib&) = delete;

  bool Initialize(const TextArg& appName, const TextArg& configFile);
  bool Deinitialize();
  bool IsInitialized() const;
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  std::unique_ptr<CComOrxOutputLogChannel> OpenLogChannel(const TextArg& name);
  pybind11::object ConfigFile() const;
  short LastErrorCode() const;
  pybind11::object LastErrorDescription() const;
  std::unique_ptr<CComOrxOutputLogChannel> LogChannel(const TextArg& name);
  long NumOrxLogLibInstances() const;
  bool QuickLog(const TextArg& module, const TextArg& logCase, const TextArg& text, short level,
                const TextArg& channelName);
  bool GetShowAutoDeinitMsgBox() const;
  void SetShowAutoDeinitMsgBox(bool show);
  bool CloseLogChannel(const TextArg& name);
  bool RunApplication(const TextArg& application, const TextArg& parameterString,
                      const TextArg& defaultWorkingDir);
  pybind11::object GetRegistrySettingLocalMachine(const TextArg& keyName, const TextArg& valueName);
  pybind11::object GetRegistrySettingCurrentUser(const TextArg& keyName, const TextArg& valueName);
};

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_CCOMORXLOGLIB_H
