/*
 * Turns an application's log call into a message for the modules that want it. CreateLogMsg asks
 * the channel's own module and then its forward targets, and QuickLog builds on it to create, fill
 * and send in one call. AddForward and RemoveForward change the targets of the channel's module,
 * which CreateLogMsg walks.
 */
#include "engine/logging/CCLogChannel.h"

#include <utility>

#include "engine/base/HotPath.h"
#include "engine/logging/CCLogAdapter.h"
#include "engine/logging/CCLogObject.h"
#include "engine/logging/CCModuleLogging.h"
#include "engine/logging/NameLimit.h"
#include "engine/logging/RunState.h"

// The name is read through m_module because the parameter has been moved from by then; this relies
// on m_module being declared before m_name.
CCLogChannel::CCLogChannel(std::unique_ptr<CCModuleLogging> module)
    : m_module(std::move(module)), m_name(m_module->GetName()) {}

CCLogChannel::~CCLogChannel() = default;

ORX_HOT_PATH OrxLogMsg CCLogChannel::CreateLogMsg(const char* moduleName, const char* caseName,
                                                  OrxLogLevel level) {
  try {
    RunState::Scope scope;
    if (!scope.Entered() || !m_module->IsOpen()) return OrxLogMsg();
    // The message and every registry see the same cut names.
    std::string moduleStorage;
    std::string caseStorage;
    const char* module = BoundedName(moduleName, moduleStorage);
    const char* logCase = BoundedName(caseName, caseStorage);
    CCLogModules targets;
    // The channel's module and the targets decide separately: a message the channel itself refuses
    // can still go to a target that accepts it.
    if (m_module->Offer(module, logCase)) targets.Add(m_module.get());
    for (CCLogTarget* target : m_module->ForwardTargets()) {
      if (target->Offer(module, logCase)) targets.Add(target);
    }
    // Checked before the allocation, so a message nobody takes costs no CCLogObject.
    if (targets.Empty()) return OrxLogMsg();
    return OrxLogMsg(
        new CCLogObject(std::move(targets), module, logCase, static_cast<std::int16_t>(level)));
  } catch (...) {
    return OrxLogMsg();
  }
}

bool CCLogChannel::QuickLog(const char* module, const char* logCase, const char* text,
                            OrxLogLevel level) {
  RunState::Scope scope;
  // A closed channel logs nothing: that is a failure, unlike a message its filter drops.
  if (!IsOpen()) return false;
  OrxLogMsg message = CreateLogMsg(module, logCase, level);
  message << text;
  return message.Send();
}

const char* CCLogChannel::GetName() {
  return m_name.c_str();
}

const char* CCLogChannel::GetCurrentLogFile() {
  std::lock_guard<std::mutex> guard(m_currentFileLock);
  CCLogAdapter* adapter = m_module->Adapter();
  // Kept in a member because the caller gets a bare pointer, which holds until the next call
  // replaces the text.
  m_currentFile = adapter != nullptr ? adapter->CurrentOutput() : "";
  return m_currentFile.c_str();
}

CCModuleLogging* CCLogChannel::OpenTarget(const char* channelName) {
  CCModuleLogging* target = CCModuleLogging::FindByName(channelName != nullptr ? channelName : "");
  return target != nullptr && target->IsOpen() ? target : nullptr;
}

bool CCLogChannel::AddForward(const char* forwardLogChannelName) {
  CCModuleLogging* target = OpenTarget(forwardLogChannelName);
  // A channel that forwarded to itself would be offered each message twice by CreateLogMsg.
  if (target == nullptr || target == m_module.get()) return false;
  return m_module->AddForward(target);
}

bool CCLogChannel::RemoveForward(const char* forwardLogChannelName) {
  CCModuleLogging* target = OpenTarget(forwardLogChannelName);
  return target != nullptr && m_module->RemoveForward(target);
}

bool CCLogChannel::IsOpen() {
  return m_module->IsOpen();
}
