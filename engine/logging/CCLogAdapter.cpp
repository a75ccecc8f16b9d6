#include "engine/logging/CCLogAdapter.h"

#include "engine/logging/CCLogObject.h"
#include "engine/logging/ConfigRead.h"

CCLogAdapter::CCLogAdapter(const CCLogAdapterArgs& args)
    : m_channelName(args.channelName != nullptr ? args.channelName : ""),
      m_caseNames(args.caseNames),
      m_moduleNames(args.moduleNames),
      m_infoText(args.infoText != nullptr ? args.infoText : "") {
  CCLogAdapter::Reconfigure(args.regions, true);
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

void CCLogAdapter::AddDropped(std::uint32_t count) {
  m_droppedCount += count;
}

std::uint32_t CCLogAdapter::DroppedCount() const {
  return m_droppedCount.load();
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

bool CCLogAdapter::WriteDroppedNote() {
  std::uint32_t count = DroppedCount();
  if (count == 0) return true;
  // Never sent and addressed to nobody: it is written here directly, and its holder only lets
  // it go.
  PendingLogMsg note(*new CCLogObject(CCLogModules(), "LOG", "DELETED LOGMSGS", 2));
  std::string text = "Number of deleted logmessages: " + std::to_string(count) + ".";
  note.Message().AppendText(text.c_str());
  if (!WriteMessage(note.Message())) return false;
  // Senders may have dropped more meanwhile; those go into the next note.
  m_droppedCount -= count;
  return true;
}
