// The channel exports and quick logging: forward to a channel object, NULL gives the defaults.
#include "c_interface/CHandles.h"

using namespace orx::c_interface;

void QuickLog(const char* Module, const char* Case, const char* Text) {
  QuickLogEx(Module, Case, Text, LEVEL_INFO, "StdLog");
}

void QuickLogEx(const char* Module, const char* Case, const char* Text, int LogLevel,
                const char* LogChannel) {
  ::QuickLog(OrEmpty(Module), OrEmpty(Case), OrEmpty(Text), ToLevel(LogLevel), OrEmpty(LogChannel));
}

int OrxLogChannelQuickLog(OrxLogChannelHandle channel, const char* Module, const char* Case,
                          const char* Text) {
  return OrxLogChannelQuickLogEx(channel, Module, Case, Text, LEVEL_INFO);
}

int OrxLogChannelQuickLogEx(OrxLogChannelHandle channel, const char* Module, const char* Case,
                            const char* Text, int LogLevel) {
  if (channel == nullptr) return 0;
  return ToInt(ToChannel(channel)->QuickLog(OrEmpty(Module), OrEmpty(Case), OrEmpty(Text),
                                            ToLevel(LogLevel)));
}

const char* OrxLogChannelGetName(OrxLogChannelHandle channel) {
  return channel != nullptr ? ToChannel(channel)->GetName() : "";
}

int OrxLogChannelIsOpen(OrxLogChannelHandle channel) {
  return channel != nullptr ? ToInt(ToChannel(channel)->IsOpen()) : 0;
}

const char* OrxLogChannelGetCurrentLogFile(OrxLogChannelHandle channel) {
  return channel != nullptr ? ToChannel(channel)->GetCurrentLogFile() : "";
}

int OrxLogChannelAddForward(OrxLogChannelHandle channel, const char* ForwardLogChannelName) {
  if (channel == nullptr) return 0;
  return ToInt(ToChannel(channel)->AddForward(OrEmpty(ForwardLogChannelName)));
}

int OrxLogChannelRemoveForward(OrxLogChannelHandle channel, const char* ForwardLogChannelName) {
  if (channel == nullptr) return 0;
  return ToInt(ToChannel(channel)->RemoveForward(OrEmpty(ForwardLogChannelName)));
}

OrxLogMsgHandle OrxLogChannelCreateLogMsg(OrxLogChannelHandle channel, const char* Module,
                                          const char* Case) {
  return OrxLogChannelCreateLogMsgEx(channel, Module, Case, LEVEL_INFO);
}

OrxLogMsgHandle OrxLogChannelCreateLogMsgEx(OrxLogChannelHandle channel, const char* Module,
                                            const char* Case, int LogLevel) {
  if (channel == nullptr) return nullptr;
  return OrxLogMsgCreateEx(Module, Case, LogLevel, ToChannel(channel)->GetName());
}
