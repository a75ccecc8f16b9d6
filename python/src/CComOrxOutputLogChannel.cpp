/*
 * Serves a channel known only by name. Calls that need the channel itself go through WithChannel,
 * which looks it up and holds off de-initialisation meanwhile; sending and the open check pass the
 * name to the library instead.
 */
#include "python/src/CComOrxOutputLogChannel.h"

#include <mutex>
#include <shared_mutex>

#include "python/src/ComState.h"

namespace py = pybind11;

namespace orx::python {

// The lock comes before the lookup, or the channel could be deleted between finding and using it.
// An operation must not de-initialise the library, which would wait for this very lock.
template <typename Result, typename Operation>
Result CComOrxOutputLogChannel::WithChannel(Result fallback, Operation operation) const {
  std::shared_lock<std::shared_mutex> use(State().channelUse);
  OrxOutputLogChannel* channel = GetOrxLogLib().GetLogChannel(m_name.c_str());
  return channel != nullptr ? operation(*channel) : fallback;
}

py::object CComOrxOutputLogChannel::CurrentLogFile() const {
  // Copied under the lock, because the channel's text may not outlive it. The separate flag tells
  // an open channel with an empty file name from none.
  std::string file;
  bool open = WithChannel(false, [&](OrxOutputLogChannel& channel) {
    file = channel.GetCurrentLogFile();
    return true;
  });
  return open ? ToPython(file.c_str()) : py::none();
}

bool CComOrxOutputLogChannel::QuickLog(const TextArg& module, const TextArg& logCase,
                                       const TextArg& text, short level) {
  if (!State().enabled) return true;
  // By name, without the channel-use hold: a sender may wait for room in the channel, and
  // de-initialisation releases it.
  if (!GetOrxLogLib().IsLogChannelOpen(m_name.c_str())) return false;
  OrxLogMsg message(module.c_str(), logCase.c_str(), static_cast<OrxLogLevel>(level),
                    m_name.c_str());
  message << text.c_str();
  return message.Send();
}

std::unique_ptr<CComOrxLogMsg> CComOrxOutputLogChannel::CreateLogMsg(const TextArg& module,
                                                                     const TextArg& logCase,
                                                                     short level) {
  auto msg = std::make_unique<CComOrxLogMsg>();
  // Does not ask whether the channel is open. While logging is disabled, Create does nothing and
  // the caller gets a null message.
  msg->Create(module, logCase, level, TextArg(m_name));
  return msg;
}

bool CComOrxOutputLogChannel::IsOpen() const {
  return GetOrxLogLib().IsLogChannelOpen(m_name.c_str());
}

// False means either that no such channel is open or that the channel refused.
bool CComOrxOutputLogChannel::AddForward(const TextArg& forwardLogChannelName) {
  return WithChannel(false, [&](OrxOutputLogChannel& channel) {
    return channel.AddForward(forwardLogChannelName.c_str());
  });
}

bool CComOrxOutputLogChannel::RemoveForward(const TextArg& forwardLogChannelName) {
  return WithChannel(false, [&](OrxOutputLogChannel& channel) {
    return channel.RemoveForward(forwardLogChannelName.c_str());
  });
}

}  // namespace orx::python
