// The OrxLogLib... exports: each forwards to one operation of the process's library object.
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "c_interface/CHandles.h"

using namespace orx::c_interface;

int OrxLogLibInitialize(const char* AppName, const char* ConfigFile) {
  return ToInt(GetOrxLogLib().Initialize(OrEmpty(AppName), OrEmpty(ConfigFile)));
}

int OrxLogLibDeinitialize(void) {
  // Must come before Deinitialize: the leftover messages are sent while the library is still
  // initialised.
  ActiveLogMsgs().SendForgotten();
  // Waits for calls inside WithChannel to finish with their channel object, and holds back new
  // ones until the keys are forgotten.
  std::unique_lock<std::shared_mutex> use(ChannelHandles().ChannelUse());
  const bool done = GetOrxLogLib().Deinitialize();
  // Runs whatever Deinitialize returned. The counter is not reset: if a name had key 3 in this
  // run, opening it in the next gives a higher key, and the old handle stays unknown.
  ChannelHandles().Forget();
  return ToInt(done);
}

int OrxLogLibIsInitialized(void) {
  return ToInt(GetOrxLogLib().IsInitialized());
}

const char* OrxLogLibGetConfigFile(void) {
  return GetOrxLogLib().GetConfigFile();
}

OrxLogChannelHandle OrxLogLibOpenLogChannel(const char* LogChannelName) {
  // The returned pointer is only tested for null, so a failed open registers no key and gives a
  // NULL handle.
  return ToHandle(GetOrxLogLib().OpenLogChannel(OrEmpty(LogChannelName)), OrEmpty(LogChannelName));
}

int OrxLogLibCloseLogChannel(const char* LogChannelName) {
  return ToInt(GetOrxLogLib().CloseLogChannel(OrEmpty(LogChannelName)));
}

int OrxLogLibIsLogChannelOpen(const char* LogChannelName) {
  return ToInt(GetOrxLogLib().IsLogChannelOpen(OrEmpty(LogChannelName)));
}

OrxLogChannelHandle OrxLogLibGetLogChannel(const char* LogChannelName) {
  // Within one run this equals the handle from opening the same name, since both come from KeyOf.
  return ToHandle(GetOrxLogLib().GetLogChannel(OrEmpty(LogChannelName)), OrEmpty(LogChannelName));
}

OrxLogChannelHandle OrxLogLibFlushLogChannel(const char* LogChannelName) {
  OrxLogLib& lib = GetOrxLogLib();
  // The result is ignored, so a failed close still leads to the open below. The calling thread
  // then blocks for half a second.
  lib.CloseLogChannel(OrEmpty(LogChannelName));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Closing forgets no key, so handles taken before the flush keep their value and reach the
  // reopened channel by name.
  return ToHandle(lib.OpenLogChannel(OrEmpty(LogChannelName)), OrEmpty(LogChannelName));
}

int OrxLogLibGetLastErrorCode(void) {
  return GetOrxLogLib().GetLastErrorCode();
}

const char* OrxLogLibGetLastErrorDescription(void) {
  return GetOrxLogLib().GetLastErrorDescription();
}

int OrxLogLibRunApplication(const char* Application, const char* ParameterString,
                            const char* DefaultWorkingDir) {
  return ToInt(GetOrxLogLib().RunApplication(OrEmpty(Application), OrEmpty(ParameterString),
                                             OrEmpty(DefaultWorkingDir)));
}

const char* OrxLogLibGetRegistrySettingCurrentUser(const char* KeyName, const char* ValueName) {
  return GetOrxLogLib().GetRegistrySettingCurrentUser(OrEmpty(KeyName), OrEmpty(ValueName));
}

const char* OrxLogLibGetRegistrySettingLocalMachine(const char* KeyName, const char* ValueName) {
  return GetOrxLogLib().GetRegistrySettingLocalMachine(OrEmpty(KeyName), OrEmpty(ValueName));
}
