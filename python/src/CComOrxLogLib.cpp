/*
 * Forwards the automation calls to the process's one library and wraps channels as objects that
 * carry only a name. The shared ComState decides how far a call gets: while enabled is false, the
 * logging calls report success without reaching the library. The initialized flag and the object
 * count decide who de-initialises it, and channelUse keeps that from happening while a channel is
 * in use.
 */
#include "python/src/CComOrxLogLib.h"

#include <cstdio>
#include <mutex>

#include "orxloglib2/OrxLogLib.h"
#include "python/src/ComState.h"

namespace py = pybind11;

namespace orx::python {

namespace {

const char* const kAutoDeinitCaption = "Debug-Ausgabe";
// The literal is split after the two UTF-8 bytes because the b and e that follow are hex digits
// and would be read as part of the escape.
const char* const kAutoDeinitText =
    "Die C++-LogLib war \xC3\xBC"
    "ber irgendeine Instanz der COM-Klasse |OrxLogLib| "
    "initialisiert worden.\n"
    "Die Anzahl der |OrxLogLib|-COM-Klassen-Instanzen hat nun aber null erreicht.\n"
    "Deshalb wird die C++-LogLib nun deinitialisiert.";

// A channel object of the name when the library returned a channel for it. Only the name is used:
// the channel object may go at any moment.
std::unique_ptr<CComOrxOutputLogChannel> ChannelObject(const OrxOutputLogChannel* channel,
                                                       const TextArg& name) {
  // A null pointer reaches Python as None.
  if (channel == nullptr) return nullptr;
  return std::make_unique<CComOrxOutputLogChannel>(name.c_str());
}

}  // namespace

CComOrxLogLib::CComOrxLogLib() {
  ++State().libObjects;
}

CComOrxLogLib::~CComOrxLogLib() {
  // The order matters: the flag is cleared only once the count is zero. With two objects alive,
  // the first to go leaves 1 and returns here, and the library stays up for the other.
  if (--State().libObjects != 0 || !State().initialized.exchange(false)) return;
  if (State().showAutoDeinitNotice) {
    std::fprintf(stderr, "%s\n%s\n", kAutoDeinitCaption, kAutoDeinitText);
    std::fflush(stderr);
  }
  // Waits until every WithChannel call under way has ended, since de-initialising deletes the
  // channels they use.
  std::unique_lock<std::shared_mutex> use(State().channelUse);
  GetOrxLogLib().Deinitialize();
}

bool CComOrxLogLib::Initialize(const TextArg& appName, const TextArg& configFile) {
  ComState& state = State();
  // A repeated call succeeds without reading its arguments, so the first configuration file stays
  // in force. After a failed call the flag is still false and the next one tries again.
  if (!state.enabled || state.initialized) {
    state.initialized = true;
    return true;
  }
  if (!GetOrxLogLib().Initialize(appName.c_str(), configFile.c_str())) return false;
  state.initialized = true;
  return true;
}

bool CComOrxLogLib::Deinitialize() {
  ComState& state = State();
  // Reads and clears the flag in one step, so that of two threads calling at once only one
  // de-initialises the library.
  const bool wasInitialized = state.initialized.exchange(false);
  if (!state.enabled || !wasInitialized) return true;
  std::unique_lock<std::shared_mutex> use(state.channelUse);
  return GetOrxLogLib().Deinitialize();
}

bool CComOrxLogLib::IsInitialized() const {
  return State().initialized;
}
bool CComOrxLogLib::GetEnabled() const {
  return State().enabled;
}
void CComOrxLogLib::SetEnabled(bool enabled) {
  State().enabled = enabled;
}

std::unique_ptr<CComOrxOutputLogChannel> CComOrxLogLib::OpenLogChannel(const TextArg& name) {
  // A disabled binding still hands out a usable object, so that a script need not handle None just
  // because logging is off.
  if (!State().enabled) return std::make_unique<CComOrxOutputLogChannel>(name.c_str());
  return ChannelObject(GetOrxLogLib().OpenLogChannel(name.c_str()), name);
}

py::object CComOrxLogLib::ConfigFile() const {
  return ToPython(GetOrxLogLib().GetConfigFile());
}

// This and the other plain queries of the library do not look at enabled.
short CComOrxLogLib::LastErrorCode() const {
  return GetOrxLogLib().GetLastErrorCode();
}

py::object CComOrxLogLib::LastErrorDescription() const {
  return ToPython(GetOrxLogLib().GetLastErrorDescription());
}

std::unique_ptr<CComOrxOutputLogChannel> CComOrxLogLib::LogChannel(const TextArg& name) {
  if (!State().enabled) return std::make_unique<CComOrxOutputLogChannel>(name.c_str());
  return ChannelObject(GetOrxLogLib().GetLogChannel(name.c_str()), name);
}

long CComOrxLogLib::NumOrxLogLibInstances() const {
  return State().libObjects;
}

bool CComOrxLogLib::QuickLog(const TextArg& module, const TextArg& logCase, const TextArg& text,
                             short level, const TextArg& channelName) {
  // The leading :: picks the library's free function; without it the name would mean this member.
  // No result comes back from it here, so a lost message is not reported.
  if (State().enabled) {
    ::QuickLog(module.c_str(), logCase.c_str(), text.c_str(), static_cast<OrxLogLevel>(level),
               channelName.c_str());
  }
  return true;
}

bool CComOrxLogLib::GetShowAutoDeinitMsgBox() const {
  return State().showAutoDeinitNotice;
}
void CComOrxLogLib::SetShowAutoDeinitMsgBox(bool show) {
  State().showAutoDeinitNotice = show;
}

bool CComOrxLogLib::CloseLogChannel(const TextArg& name) {
  return !State().enabled || GetOrxLogLib().CloseLogChannel(name.c_str());
}

// Not a logging call, so it runs even while logging is disabled; the same holds for the two
// registry readers below.
bool CComOrxLogLib::RunApplication(const TextArg& application, const TextArg& parameterString,
                                   const TextArg& defaultWorkingDir) {
  return GetOrxLogLib().RunApplication(application.c_str(), parameterString.c_str(),
                                       defaultWorkingDir.c_str());
}

py::object CComOrxLogLib::GetRegistrySettingLocalMachine(const TextArg& keyName,
                                                         const TextArg& valueName) {
  return ToPython(
      GetOrxLogLib().GetRegistrySettingLocalMachine(keyName.c_str(), valueName.c_str()));
}

py::object CComOrxLogLib::GetRegistrySettingCurrentUser(const TextArg& keyName,
                                                        const TextArg& valueName) {
  return ToPython(GetOrxLogLib().GetRegistrySettingCurrentUser(keyName.c_str(), valueName.c_str()));
}

}  // namespace orx::python
