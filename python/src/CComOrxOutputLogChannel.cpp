#include "python/src/CComOrxOutputLogChannel.h"

#include "python/src/ComState.h"

namespace py = pybind11;

namespace orx::python {

OrxOutputLogChannel* CComOrxOutputLogChannel::Channel() const {
  return GetOrxLogLib().GetLogChannel(m_name.c_str());
}

py::object CComOrxOutputLogChannel::CurrentLogFile() const {
  OrxOutputLogChannel* channel = Channel();
  return channel != nullptr ? ToPython(channel->GetCurrentLogFile()) : py::none();
}

bool CComOrxOutputLogChannel::QuickLog(const TextArg& module, const TextArg& logCase,
                                       const TextArg& text, short level) {
  if (!State().enabled) return true;
  OrxOutputLogChannel* channel = Channel();
  return channel != nullptr && channel->QuickLog(module.c_str(), logCase.c_str(), text.c_str(),
                                                 static_cast<OrxLogLevel>(level));
}

std::unique_ptr<CComOrxLogMsg> CComOrxOutputLogChannel::CreateLogMsg(const TextArg& module,
                                                                     const TextArg& logCase,
                                                                     short level) {
  auto msg = std::make_unique<CComOrxLogMsg>();
  msg->Create(module, logCase, level, TextArg(m_name));
  return msg;
}

bool CComOrxOutputLogChannel::IsOpen() const {
  OrxOutputLogChannel* channel = Channel();
  return channel != nullptr && channel->IsOpen();
}

bool CComOrxOutputLogChannel::AddForward(const TextArg& forwardLogChannelName) {
  OrxOutputLogChannel* channel = Channel();
  return channel != nullptr && channel->AddForward(forwardLogChannelName.c_str());
}

bool CComOrxOutputLogChannel::RemoveForward(const TextArg& forwardLogChannelName) {
  OrxOutputLogChannel* channel = Channel();
  return channel != nullptr && channel->RemoveForward(forwardLogChannelName.c_str());
}

}  // namespace orx::python
