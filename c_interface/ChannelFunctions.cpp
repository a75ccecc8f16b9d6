// The channel exports and quick logging. A channel handle stands for a channel name: each call
// finds the channel again, and a NULL or stale handle gives the defaults.
#include <mutex>
#include <shared_mutex>

#include "c_interface/CHandles.h"

using namespace orx::c_interface;

namespace {

// Runs operation on the open channel the handle stands for, or returns fallback. The channel is
// not deleted meanwhile: de-initialisation waits for the shared hold.
template <typename Result, typename Operation>
Result WithChannel(OrxLogChannelHandle handle, Result fallback, Operation operation) {
  const std::string* name = ChannelName(handle);
  if (name == nullptr) return fallback;
  std::shared_lock<std::shared_mutex> use(ChannelHandles().ChannelUse());
  OrxOutputLogChannel* channel = GetOrxLogLib().GetLogChannel(name->c_str());
  return channel != nullptr ? operation(*channel) : fallback;
}

}  // namespace

CCChannelHandleMap& orx::c_interface::ChannelHandles() {
  // Never destroyed: C callers may still use handles from atexit handlers and static destructors.
  static CCChannelHandleMap* const table = new CCChannelHandleMap;
  return *table;
}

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
  // By name, without the channel-use hold: a sender may wait for room in the channel, and
  // de-initialisation releases it.
  const std::string* name = ChannelName(channel);
  if (name == nullptr || !GetOrxLogLib().IsLogChannelOpen(name->c_str())) return 0;
  OrxLogMsg message(OrEmpty(Module), OrEmpty(Case), ToLevel(LogLevel), name->c_str());
  message << OrEmpty(Text);
  return ToInt(message.Send());
}

const char* OrxLogChannelGetName(OrxLogChannelHandle channel) {
  const std::string* name = ChannelName(channel);
  return name != nullptr ? name->c_str() : "";
}

int OrxLogChannelIsOpen(OrxLogChannelHandle channel) {
  const std::string* name = ChannelName(channel);
  return name != nullptr ? ToInt(GetOrxLogLib().IsLogChannelOpen(name->c_str())) : 0;
}

const char* OrxLogChannelGetCurrentLogFile(OrxLogChannelHandle channel) {
  // A copy of the thread's own: the channel's text may go with the channel.
  thread_local std::string file;
  file = WithChannel(channel, std::string(), [](OrxOutputLogChannel& open) {
    return std::string(open.GetCurrentLogFile());
  });
  // The analyzer takes the thread_local for a local destroyed on return; it lives with the thread.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer)
  return file.c_str();
}

int OrxLogChannelAddForward(OrxLogChannelHandle channel, const char* ForwardLogChannelName) {
  return WithChannel(channel, 0, [&](OrxOutputLogChannel& open) {
    return ToInt(open.AddForward(OrEmpty(ForwardLogChannelName)));
  });
}

int OrxLogChannelRemoveForward(OrxLogChannelHandle channel, const char* ForwardLogChannelName) {
  return WithChannel(channel, 0, [&](OrxOutputLogChannel& open) {
    return ToInt(open.RemoveForward(OrEmpty(ForwardLogChannelName)));
  });
}

OrxLogMsgHandle OrxLogChannelCreateLogMsg(OrxLogChannelHandle channel, const char* Module,
                                          const char* Case) {
  return OrxLogChannelCreateLogMsgEx(channel, Module, Case, LEVEL_INFO);
}

OrxLogMsgHandle OrxLogChannelCreateLogMsgEx(OrxLogChannelHandle channel, const char* Module,
                                            const char* Case, int LogLevel) {
  const std::string* name = ChannelName(channel);
  if (name == nullptr) return nullptr;
  return OrxLogMsgCreateEx(Module, Case, LogLevel, name->c_str());
}
