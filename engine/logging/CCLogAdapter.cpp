/*
 * Moves messages from the pending list to an output, whose derived class supplies the actual
 * writing. One loop writes message by message, the other in batches that leave out registration
 * notices. Both take a chunk, mark what was written and, on a failure, return the rest to the
 * front of the list, so that a later call resumes in order. A count of dropped messages goes out
 * as a note ahead of the next message or batch.
 */
#include "engine/logging/CCLogAdapter.h"

#include <cstring>

#include "engine/logging/CCLogObject.h"
#include "engine/logging/ConfigRead.h"

namespace {

// Messages taken from the pending list at a time by the batch loop: a few batches' worth.
constexpr std::size_t kTakeBatches = 16384;

}  // namespace

bool CCLogAdapter::IsRegistrationNotice(CCBaseLog& message) {
  return std::strcmp(message.GetModule(), "LOG") == 0 &&
         (std::strcmp(message.GetCase(), "UNREG MOD") == 0 ||
          std::strcmp(message.GetCase(), "UNREG CASE") == 0);
}

CCLogAdapter::CCLogAdapter(const CCLogAdapterArgs& args)
    : m_channelName(args.channelName != nullptr ? args.channelName : ""),
      m_caseNames(args.caseNames),
      m_moduleNames(args.moduleNames),
      m_infoText(args.infoText != nullptr ? args.infoText : "") {
  // During base construction a derived override cannot run yet, so a derived class reads its own
  // settings in its own constructor, as the console output does.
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

void CCLogAdapter::WriteFinal() {
  WritePending();
}

bool CCLogAdapter::WritePendingMessages() {
  while (m_pending.TakeFront(m_chunk, kTakeChunk) > 0) {
    for (std::size_t next = 0; next < m_chunk.size(); ++next) {
      // The note is checked before each message, so drops that happen during a chunk are announced
      // early. If index 3 of 10 fails, messages 3 to 9 go back, the failed one included.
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
  PendingLogMsg note = DroppedNote(count);
  // On failure the count is kept, so the next attempt writes a note again.
  if (!WriteMessage(note.Message())) return false;
  // Senders may have dropped more meanwhile; those go into the next note.
  m_pending.ForgetDropped(count);
  if (noted != nullptr) *noted += count;
  return true;
}

PendingLogMsg CCLogAdapter::DroppedNote(std::uint32_t count) {
  // Never sent and addressed to nobody: it is written directly, and its holder only lets it go.
  PendingLogMsg note(*new CCLogObject(CCLogModules(), "LOG", "DELETED LOGMSGS", 2));
  const std::string text = "Number of deleted logmessages: " + std::to_string(count) + ".";
  note.Message().AppendText(text.c_str());
  return note;
}

bool CCLogAdapter::WritePendingBatches() {
  while (m_pending.TakeFront(m_chunk, kTakeBatches) > 0) {
    std::size_t next = 0;
    for (;;) {
      next = SkipNotices(next);
      if (next == m_chunk.size()) break;
      m_batch.clear();
      // A batch ends at the next notice: for A, B, notice, C the batches are A, B and then C. The
      // pointers stay valid only while m_chunk holds the messages.
      for (std::size_t i = next; i < m_chunk.size() && !IsRegistrationNotice(m_chunk[i].Message());
           ++i)
        m_batch.push_back(&m_chunk[i].Message());
      std::size_t written = 0;
      const bool sent = WriteDroppedNote() && WriteBatch(m_batch, written);
      m_pending.MarkWritten(written);
      // If the note fails, written is still 0 and the whole batch goes back. A WriteBatch that
      // returns true must have advanced written, or the loop would build the same batch again.
      next += written;
      if (!sent) {
        m_pending.ReturnFront(std::span(m_chunk).subspan(next));
        m_chunk.clear();
        return false;
      }
    }
    m_chunk.clear();
  }
  return true;
}

bool CCLogAdapter::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  // The failing message is not counted: when the third of five fails, written is 2.
  for (written = 0; written < messages.size(); ++written) {
    if (!WriteMessage(*messages[written])) return false;
  }
  return true;
}

std::size_t CCLogAdapter::SkipNotices(std::size_t next) {
  const std::size_t first = next;
  while (next < m_chunk.size() && IsRegistrationNotice(m_chunk[next].Message())) ++next;
  // Skipped notices count as written, because they have left the pending list for good.
  m_pending.MarkWritten(next - first);
  return next;
}
