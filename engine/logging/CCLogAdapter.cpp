#include "engine/logging/CCLogAdapter.h"

#include "engine/logging/CCLogObject.h"
#include "engine/logging/ConfigRead.h"

CCLogAdapter::CCLogAdapter(CCModuleLogging& module, const char* channelName,
                           CCIndexedStrStreamList& moduleNames, CCIndexedStrStreamList& caseNames,
                           const char* infoText, const CCRegionSet& regions)
    : m_channelName(channelName != nullptr ? channelName : ""),
      m_caseNames(caseNames),
      m_moduleNames(moduleNames),
      m_infoText(infoText != nullptr ? infoText : ""),
      m_module(module) {
  CCLogAdapter::Reconfigure(regions, true);
}

CCLogAdapter::~CCLogAdapter() = default;

bool CCLogAdapter::Reconfigure(const CCRegionSet& regions, bool) {
  m_writePeriod = ReadInt(regions, m_channelName, "LogWritePeriod", 1);
  m_applicationName = ReadString(regions, "LoggingApplication", "ApplicationName", "<unnamed>");
  return true;
}

bool CCLogAdapter::Open(std::int16_t&, std::string&) {
  return true;
}

void CCLogAdapter::WritePending() {
  WritePendingMessages();
}

std::string CCLogAdapter::CurrentOutput() {
  std::lock_guard<std::mutex> guard(m_outputLock);
  return m_currentOutput;
}

void CCLogAdapter::SetCurrentOutput(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_outputLock);
  m_currentOutput = name;
}

void CCLogAdapter::OnThreadStart() {}
void CCLogAdapter::OnThreadExit() {}

void CCLogAdapter::WriteIfImmediate() {
  if (GetWritePeriod() < 1) WritePending();
}

bool CCLogAdapter::WritePendingMessages() {
  while (m_pending.TakeFront(m_chunk, kTakeChunk) > 0) {
    for (std::size_t next = 0; next < m_chunk.size(); ++next) {
      if (!WriteDroppedNote() || !WriteMessage(m_chunk[next].Message())) {
        m_pending.ReturnFront(std::span(m_chunk).subspan(next));
        m_chunk.clear();
        return false;
      }
      m_pending.MarkWritten(1);
    }
    m_chunk.clear();
  }
  return true;
}

bool CCLogAdapter::WriteDroppedNote(std::uint32_t* noted) {
  std::uint32_t count = DroppedCount();
  if (count == 0) return true;
  OrxLogMsg note(new CCLogObject(&m_module, "LOG", "DELETED LOGMSGS", 2));
  std::string text = "Number of deleted logmessages: " + std::to_string(count) + ".";
  note.GetBaseLog()->AppendText(text.c_str());
  // Never sent: it is written here directly, and its handle must not send it on its way out.
  note.GetBaseLog()->Cancel();
  if (!WriteMessage(*note.GetBaseLog())) return false;
  // Senders may have dropped more meanwhile; those go into the next note.
  m_pending.ForgetDropped(count);
  if (noted != nullptr) *noted += count;
  return true;
}
