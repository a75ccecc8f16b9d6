// The Python module orxloglib2._orxloglib2: the automation classes OrxLogLib,
// OrxOutputLogChannel and OrxLogMsg and the enumeration OrxLogLevel, with the member names,
// parameter names, optional parameters and dispatch ids of the automation interface.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <exception>
#include <thread>

#include "orxloglib2/OrxLogLib.h"
#include "python/src/CComOrxLogLib.h"
#include "python/src/CComOrxLogMsg.h"
#include "python/src/CComOrxOutputLogChannel.h"
#include "python/src/ComState.h"
#include "python/src/Dispatch.h"

namespace py = pybind11;
using namespace py::literals;
using orx::python::CComOrxLogLib;
using orx::python::CComOrxLogMsg;
using orx::python::CComOrxOutputLogChannel;
using orx::python::DispKind;

orx::python::ComState& orx::python::State() {
  static ComState state;
  return state;
}

namespace {

// The thread that finalises the interpreter: the main thread.
unsigned long g_mainThread = 0;

// Whether the interpreter is finalising and this thread is not the one doing it.
bool FinalizingElsewhere() {
#if PY_VERSION_HEX >= 0x030D0000
  const bool finalizing = Py_IsFinalizing() != 0;
#else
  const bool finalizing = _Py_IsFinalizing() != 0;
#endif
  return finalizing && PyThread_get_thread_ident() != g_mainThread;
}

// Set while this thread is in a call that may wait for room in a channel on behalf of Python.
thread_local bool t_waitsForPython = false;
// Set when a signal handler raised during such a wait; the exception is in the thread's state.
thread_local bool t_interrupted = false;

// The library's check for senders waiting for room: lets Python's signal handlers run and ends
// the wait when one raised, e.g. KeyboardInterrupt on Ctrl-C. Python runs its handlers in the main
// thread only, so other threads keep waiting without asking for the interpreter lock (which a
// daemon thread must not take while the main thread finalises). The exception stays set in the
// thread's state until the call returns into Python (WaitEndsOnInterrupt).
bool PythonWaitCheck(void* /*context*/) {
  if (!t_waitsForPython || PyThread_get_thread_ident() != g_mainThread) return true;
  const PyGILState_STATE state = PyGILState_Ensure();
  t_interrupted = PyErr_CheckSignals() != 0;
  PyGILState_Release(state);
  return !t_interrupted;
}

// Marks a call that may wait for room in a channel; raises what a signal handler raised during
// the wait once the call is back. Constructed and destroyed with the interpreter lock held.
class WaitEndsOnInterrupt {
 public:
  WaitEndsOnInterrupt() : m_outer(t_waitsForPython) { t_waitsForPython = true; }
  WaitEndsOnInterrupt(const WaitEndsOnInterrupt&) = delete;
  WaitEndsOnInterrupt& operator=(const WaitEndsOnInterrupt&) = delete;
  // Throws on purpose: pybind11 runs its call guards inside the call and turns the exception
  // into the Python error that the signal handler raised.
  // NOLINTNEXTLINE(bugprone-exception-escape)
  ~WaitEndsOnInterrupt() noexcept(false) {
    // Only a thread whose wait was interrupted asks for the exception: a daemon thread that the
    // finalising interpreter unwinds passes here without a thread state.
    t_waitsForPython = m_outer;
    if (t_interrupted && std::uncaught_exceptions() == 0) {
      t_interrupted = false;
      throw py::error_already_set();
    }
  }

 private:
  bool m_outer;
};

// Releases the interpreter lock for the call and takes it back afterwards. A thread that comes
// back while the interpreter is finalising (a daemon thread at exit) never returns into Python:
// it stays parked until the process ends, which de-initialises the library and writes what the
// thread sent. Should finalising begin just as the lock is taken back, the interpreter ends the
// thread by unwinding it; the destructor lets that unwinding through instead of ending the
// process.
class InterpreterReleased {
 public:
  InterpreterReleased() : m_state(PyEval_SaveThread()) {}
  InterpreterReleased(const InterpreterReleased&) = delete;
  InterpreterReleased& operator=(const InterpreterReleased&) = delete;
  ~InterpreterReleased() noexcept(false) {
    while (FinalizingElsewhere()) std::this_thread::sleep_for(std::chrono::hours(1));
    PyEval_RestoreThread(m_state);
  }

 private:
  PyThreadState* m_state;
};

// For calls that may wait in the engine (for room in a channel, for a channel's thread, for a
// configuration reload): other Python threads run meanwhile, and an interrupt ends a wait for
// room. These calls touch no Python object and no message object that another Python thread
// could be filling. (Guards are constructed in order and destroyed in reverse: the lock is back
// before the interrupt is raised.)
using ReleasesInterpreter = py::call_guard<WaitEndsOnInterrupt, InterpreterReleased>;
// Send waits holding the lock (the message may be shared with other threads); an interrupt still
// ends its wait.
using EndsWaitOnInterrupt = py::call_guard<WaitEndsOnInterrupt>;

void BindLogLevel(py::module_& m) {
  py::enum_<OrxLogLevel>(m, "OrxLogLevel", py::arithmetic(), "Level bits of a log message.")
      .value("LEVEL_INFO", LEVEL_INFO)
      .value("LEVEL_WARNING", LEVEL_WARNING)
      .value("LEVEL_ERROR", LEVEL_ERROR)
      .value("LEVEL_ALARM", LEVEL_ALARM)
      .export_values();
}

void BindLogMsg(py::module_& m) {
  py::class_<CComOrxLogMsg> cls(m, "OrxLogMsg",
                                "A log message. Starts as the null message until Create; "
                                "releasing an unsent message sends it.");
  cls.def(py::init<>())
      .def("Create", &CComOrxLogMsg::Create, "Module"_a, "Case"_a, "LogLevel"_a = 1,
           "LogChannel"_a = "StdLog")
      .def_property_readonly("TimeAsString", &CComOrxLogMsg::TimeAsString)
      .def_property_readonly("Module", &CComOrxLogMsg::Module)
      .def_property_readonly("Case", &CComOrxLogMsg::Case)
      .def_property_readonly("Text", &CComOrxLogMsg::Text)
      .def_property_readonly("LogChannelName", &CComOrxLogMsg::LogChannelName)
      .def_property("LogLevel", &CComOrxLogMsg::GetLogLevel, &CComOrxLogMsg::SetLogLevel)
      .def("AddLogLevel", &CComOrxLogMsg::AddLogLevel, "LogLevel"_a)
      .def("Send", &CComOrxLogMsg::Send, EndsWaitOnInterrupt())
      .def("Cancel", &CComOrxLogMsg::Cancel)
      .def_property_readonly("WillBeLogged", &CComOrxLogMsg::WillBeLogged)
      .def("Add", &CComOrxLogMsg::Add, "Text"_a)
      .def("AddParam", &CComOrxLogMsg::AddParam, "Name"_a, "Value"_a,
           "CopyValueToMsgText"_a = false, "CopyParamNameToMsgText"_a = false)
      .def_property_readonly("IsNullLogMsg", &CComOrxLogMsg::IsNullLogMsg)
      .def("WillBeLoggedTo", &CComOrxLogMsg::WillBeLoggedTo, "LogChannelName"_a);
  orx::python::AddDispatch(cls, {{"Create", 1, DispKind::Method},
                                 {"TimeAsString", 3, DispKind::Property},
                                 {"Module", 4, DispKind::Property},
                                 {"Case", 5, DispKind::Property},
                                 {"Text", 6, DispKind::Property},
                                 {"LogChannelName", 7, DispKind::Property},
                                 {"LogLevel", 8, DispKind::WritableProperty},
                                 {"AddLogLevel", 9, DispKind::Method},
                                 {"Send", 10, DispKind::Method},
                                 {"Cancel", 11, DispKind::Method},
                                 {"WillBeLogged", 12, DispKind::Property},
                                 {"Add", 13, DispKind::Method},
                                 {"AddParam", 14, DispKind::Method},
                                 {"IsNullLogMsg", 15, DispKind::Property},
                                 {"WillBeLoggedTo", 16, DispKind::Method}});
}

void BindOutputLogChannel(py::module_& m) {
  py::class_<CComOrxOutputLogChannel> cls(
      m, "OrxOutputLogChannel",
      "An output channel, found again by its name at every call; gives the 'not open' results "
      "while no channel of that name is open.");
  cls.def(py::init<>())
      .def_property_readonly("Name", &CComOrxOutputLogChannel::Name)
      .def_property_readonly("CurrentLogFile", &CComOrxOutputLogChannel::CurrentLogFile)
      .def("QuickLog", &CComOrxOutputLogChannel::QuickLog, "Module"_a, "Case"_a, "Text"_a,
           "LogLevel"_a = 1, ReleasesInterpreter())
      .def("CreateLogMsg", &CComOrxOutputLogChannel::CreateLogMsg, "Module"_a, "Case"_a,
           "LogLevel"_a = 1)
      .def_property_readonly("IsOpen", &CComOrxOutputLogChannel::IsOpen)
      .def("AddForward", &CComOrxOutputLogChannel::AddForward, "ForwardLogChannelName"_a)
      .def("RemoveForward", &CComOrxOutputLogChannel::RemoveForward, "ForwardLogChannelName"_a);
  orx::python::AddDispatch(cls, {{"Name", 1, DispKind::Property},
                                 {"CurrentLogFile", 2, DispKind::Property},
                                 {"QuickLog", 3, DispKind::Method},
                                 {"CreateLogMsg", 4, DispKind::Method},
                                 {"IsOpen", 5, DispKind::Property},
                                 {"AddForward", 6, DispKind::Method},
                                 {"RemoveForward", 7, DispKind::Method}});
}

void BindLogLib(py::module_& m) {
  py::class_<CComOrxLogLib> cls(
      m, "OrxLogLib",
      "The process's logging library. When the last OrxLogLib object is released after a "
      "successful Initialize, the library is de-initialised and every file completed.");
  cls.def(py::init<>())
      .def("Initialize", &CComOrxLogLib::Initialize, "AppName"_a, "ConfigFile"_a,
           ReleasesInterpreter())
      .def("Deinitialize", &CComOrxLogLib::Deinitialize, ReleasesInterpreter())
      .def_property_readonly("IsInitialized", &CComOrxLogLib::IsInitialized)
      .def_property("Enabled", &CComOrxLogLib::GetEnabled, &CComOrxLogLib::SetEnabled)
      .def("OpenLogChannel", &CComOrxLogLib::OpenLogChannel, "LogChannelName"_a,
           ReleasesInterpreter())
      .def_property_readonly("ConfigFile", &CComOrxLogLib::ConfigFile)
      .def_property_readonly("LastErrorCode", &CComOrxLogLib::LastErrorCode)
      .def_property_readonly("LastErrorDescription", &CComOrxLogLib::LastErrorDescription)
      .def("LogChannel", &CComOrxLogLib::LogChannel, "LogChannelName"_a)
      .def_property_readonly("NumOrxLogLibInstances", &CComOrxLogLib::NumOrxLogLibInstances)
      .def("QuickLog", &CComOrxLogLib::QuickLog, "Module"_a, "Case"_a, "Text"_a, "LogLevel"_a = 1,
           "LogChannel"_a = "StdLog", ReleasesInterpreter())
      .def_property("ShowAutoDeinitMsgBox", &CComOrxLogLib::GetShowAutoDeinitMsgBox,
                    &CComOrxLogLib::SetShowAutoDeinitMsgBox)
      .def("CloseLogChannel", &CComOrxLogLib::CloseLogChannel, "LogChannelName"_a,
           ReleasesInterpreter())
      .def("RunApplication", &CComOrxLogLib::RunApplication, "Application"_a,
           "ParameterString"_a = "", "DefaultWorkingDir"_a = "")
      .def("GetRegistrySettingLocalMachine", &CComOrxLogLib::GetRegistrySettingLocalMachine,
           "KeyName"_a, "ValueName"_a)
      .def("GetRegistrySettingCurrentUser", &CComOrxLogLib::GetRegistrySettingCurrentUser,
           "KeyName"_a, "ValueName"_a);
  orx::python::AddDispatch(cls, {{"Initialize", 2, DispKind::Method},
                                 {"Deinitialize", 3, DispKind::Method},
                                 {"IsInitialized", 4, DispKind::Property},
                                 {"Enabled", 5, DispKind::WritableProperty},
                                 {"OpenLogChannel", 6, DispKind::Method},
                                 {"ConfigFile", 7, DispKind::Property},
                                 {"LastErrorCode", 8, DispKind::Property},
                                 {"LastErrorDescription", 9, DispKind::Property},
                                 {"LogChannel", 10, DispKind::Method},
                                 {"NumOrxLogLibInstances", 11, DispKind::Property},
                                 {"QuickLog", 12, DispKind::Method},
                                 {"ShowAutoDeinitMsgBox", 13, DispKind::WritableProperty},
                                 {"CloseLogChannel", 14, DispKind::Method},
                                 {"RunApplication", 15, DispKind::Method},
                                 {"GetRegistrySettingLocalMachine", 16, DispKind::Method},
                                 {"GetRegistrySettingCurrentUser", 17, DispKind::Method}});
}

}  // namespace

PYBIND11_MODULE(_orxloglib2, m) {
  m.doc() = "OrxLog automation binding: the core of the package orxloglib2.";
  // A forked child starts with the library not initialised (the engine's rule); so does the
  // binding's own flag, so that the child may Initialize again.
  py::module_::import("os").attr("register_at_fork")(
      "after_in_child"_a = py::cpp_function([] { orx::python::State().initialized = false; }));
  SetOrxSendWaitCheck(&PythonWaitCheck, nullptr);
  g_mainThread =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  BindLogLevel(m);
  BindLogMsg(m);
  BindOutputLogChannel(m);
  BindLogLib(m);
}
