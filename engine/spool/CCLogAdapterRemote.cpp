/*
 * Delivers log messages to a peer and carries what is left over to the next process through a
 * spool file. Spooled messages are loaded into m_backlog, which WritePending must empty before
 * WriteOwn may send newer ones. WriteFinal repeats that until nothing is left or the deadline
 * passes; SpoolRest then turns the remainder into records, trims them to the size limit and saves
 * them. m_backlogFromFile ties memory to the file: while it is set, this object holds the spool's
 * lock, and clearing it goes together with giving the lock up.
 */
#include "engine/spool/CCLogAdapterRemote.h"

#include <algorithm>
#include <thread>

#include "engine/logging/ConfigRead.h"
#include "engine/platform/SystemLog.h"

namespace {

// Pause between two delivery attempts of a closing channel.
constexpr auto kRetryPause = std::chrono::milliseconds(100);
// Spooled messages handed to one WriteSpooled call.
constexpr std::size_t kSpooledBatch = 16384;

// Together with the channel name this selects the spool, so a later process finds the messages
// only if both are the same.
std::string ConfigFileOf(const CCLogAdapterArgs& args) {
  return ReadString(args.regions, "StdConfig", "SourceName", "");
}

}  // namespace

// The base is constructed before m_spool, so GetChannelName can already be used here. The
// qualified call states what holds in a constructor anyway: an override in a subclass is not
// reached.
CCLogAdapterRemote::CCLogAdapterRemote(const CCLogAdapterArgs& args)
    : CCLogAdapter(args), m_spool(ConfigFileOf(args), GetChannelName()) {
  CCLogAdapterRemote::Reconfigure(args.regions, true);
}

CCLogAdapterRemote::~CCLogAdapterRemote() = default;

bool CCLogAdapterRemote::Reconfigure(const CCRegionSet& regions, bool construction) {
  // A negative setting counts as 0, which means a single attempt at close.
  m_closeTimeMs = std::max(0, ReadInt(regions, GetChannelName(), "RemoteCloseTime", 5000));
  // Widened to 64 bits before the multiplication, because 2097152 KB times 1024 would already
  // overflow an int.
  m_spoolLimitBytes = static_cast<std::uint64_t>(std::max(
                          1, ReadInt(regions, GetChannelName(), "RemoteSpoolMaxSizeKB", 102400))) *
                      1024;
  m_dropOldest = ReadBool(regions, GetChannelName(), "UseStrategyDelOldMsg", false);
  return CCLogAdapter::Reconfigure(regions, construction);
}

void CCLogAdapterRemote::WritePending() {
  if (!m_spoolTaken) TakeSpool();
  // Own messages wait until the backlog is completely written, which keeps the older ones ahead of
  // them.
  if (WriteBacklog()) WriteOwn();
}

int CCLogAdapterRemote::BoundedTimeout(int timeoutMs) const {
  if (!m_deadline) return timeoutMs;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        *m_deadline - std::chrono::steady_clock::now())
                        .count();
  // With 300 ms left, a timeout of 5000 becomes 300; once the deadline has passed it becomes 1.
  // clamp requires timeoutMs to be at least 1.
  return static_cast<int>(std::clamp<std::int64_t>(left, 1, timeoutMs));
}

void CCLogAdapterRemote::WriteFinal() {
  if (m_closeTimeMs > 0)
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_closeTimeMs);
  // The attempt comes before the checks, so one is made even when no deadline is set.
  for (;;) {
    WritePending();
    if (!Undelivered() || !m_deadline) break;
    const auto left = *m_deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kRetryPause, left));
  }
  if (Undelivered()) SpoolRest();
  // Without a deadline, BoundedTimeout passes timeouts through unchanged again.
  m_deadline.reset();
}

// Messages can wait in three places: the unwritten rest of the backlog, the subclass's unconfirmed
// ones and the pending list.
bool CCLogAdapterRemote::Undelivered() {
  return m_backlogNext < m_backlog.size() || HasUnconfirmed() || Pending().Count() > 0;
}

void CCLogAdapterRemote::TakeSpool() {
  // Set before the lock is tried, so a spool in use elsewhere is not tried again at each write.
  m_spoolTaken = true;
  // Another process of this configuration has the channel open: its spool is left to it.
  if (!m_spool.Lock()) return;
  std::vector<SpoolRecord> records;
  std::string error;
  switch (m_spool.Load(records, error)) {
    case ChannelSpool::LoadResult::Loaded:
      for (const SpoolRecord& record : records)
        m_backlog.push_back(std::make_unique<SpooledMessage>(record));
      // Returns with the lock still held, since the file must stay unchanged by others until the
      // backlog is delivered or saved again.
      m_backlogFromFile = true;
      return;
    case ChannelSpool::LoadResult::Unreadable: {
      // Moving the file away frees its path for a new spool. An empty result means that the move
      // failed, so the report names the original path.
      const std::string aside = m_spool.SetAside();
      Report("Logchannel '" + std::string(GetChannelName()) + "': spool unreadable (" + error +
             "), kept as " + (aside.empty() ? m_spool.Path() : aside));
      break;
    }
    case ChannelSpool::LoadResult::Empty:
      break;
  }
  m_spool.Unlock();
}

bool CCLogAdapterRemote::WriteBacklog() {
  std::vector<SpooledMessage*> batch;
  while (m_backlogNext < m_backlog.size()) {
    batch.clear();
    // The batch only borrows the messages; m_backlog owns them until all are written. A backlog of
    // 20000 goes out as 16384 and then 3616.
    for (std::size_t i = m_backlogNext; i < m_backlog.size() && batch.size() < kSpooledBatch; ++i)
      batch.push_back(m_backlog[i].get());
    std::size_t written = 0;
    const bool sent = WriteSpooled(batch, written);
    // Counted even when the call failed, so the part that was written is not sent again.
    m_backlogNext += written;
    // Success without progress must stop too, or the loop would never end.
    if (!sent || written == 0) return false;
  }
  // The file goes only after the last message is written; if the process dies earlier, the next
  // one finds the whole spool. It is removed before the unlock, so no other process can load
  // delivered messages.
  if (m_backlogFromFile) {
    m_spool.Remove();
    m_spool.Unlock();
    m_backlogFromFile = false;
  }
  m_backlog.clear();
  m_backlogNext = 0;
  return true;
}

bool CCLogAdapterRemote::WriteSpooled(std::span<SpooledMessage* const> messages,
                                      std::size_t& written) {
  // A span of SpooledMessage pointers does not convert to one of CCBaseLog pointers, so the
  // pointers are copied one by one.
  std::vector<CCBaseLog*> plain(messages.begin(), messages.end());
  return WriteBatch(plain, written);
}

void CCLogAdapterRemote::TakeUnconfirmed(std::vector<SpoolRecord>&) {}

void CCLogAdapterRemote::Number(SpoolRecord&) {}

// Stores the full text along with the length of its plain part, and the parameters separately as a
// list.
SpoolRecord CCLogAdapterRemote::RecordOf(CCBaseLog& message) {
  SpoolRecord record;
  record.time = message.GetTime();
  record.level = message.GetLogLevel();
  record.module = message.GetModule();
  record.logCase = message.GetCase();
  record.text = message.GetText();
  const MessageBody body = MessageBody::Of(message);
  record.plainLength = static_cast<std::uint32_t>(body.plainText.size());
  if (body.parameters != nullptr)
    record.parameters.assign(body.parameters->begin(), body.parameters->end());
  return record;
}

// Collects the records in the order backlog, unconfirmed, dropped-messages note, pending list. The
// first two groups make up kept, which the size limit leaves alone.
void CCLogAdapterRemote::SpoolRest() {
  std::vector<SpoolRecord> rest;
  for (std::size_t i = m_backlogNext; i < m_backlog.size(); ++i)
    rest.push_back(m_backlog[i]->Record());
  m_backlog.clear();
  m_backlogNext = 0;
  TakeUnconfirmed(rest);
  const std::size_t kept = rest.size();
  if (const std::uint32_t dropped = DroppedCount(); dropped > 0) {
    PendingLogMsg note = DroppedNote(dropped);
    rest.push_back(RecordOf(note.Message()));
    Number(rest.back());
    // Forgotten only now that the note is among the records, so the count is neither lost nor
    // reported twice.
    Pending().ForgetDropped(dropped);
  }
  std::vector<PendingLogMsg> chunk;
  while (Pending().TakeFront(chunk, kTakeChunk) > 0) {
    for (PendingLogMsg& entry : chunk) {
      if (IsRegistrationNotice(entry.Message())) continue;
      rest.push_back(RecordOf(entry.Message()));
      Number(rest.back());
    }
    // Counts the whole chunk, including the registration notices that were skipped.
    Pending().MarkWritten(chunk.size());
    chunk.clear();
  }
  const std::string channel = "Logchannel '" + std::string(GetChannelName()) + "': ";
  const std::string reason = m_errorText.empty() ? "" : " (" + m_errorText + ")";
  // Possible although something was undelivered: the pending list may have held registration
  // notices only.
  if (rest.empty()) return;
  if (!SpoolsAtClose()) {
    Report(channel + std::to_string(rest.size()) + " messages not delivered at close" + reason);
    return;
  }
  ApplySizeLimit(rest, kept);
  std::string error;
  if (!SaveSpool(rest, error)) {
    Report(channel + std::to_string(rest.size()) + " messages not delivered at close and not " +
           "spooled: " + error + reason);
    return;
  }
  Report(channel + std::to_string(rest.size()) + " messages not delivered at close, kept in " +
         "the spool " + m_spool.Path() + reason);
}

// Finds one run of records to drop and puts a note in its place. With a limit of 102400 bytes,
// kept 0 and 110 records of 1000 bytes, the size must fall to 102144 or less, so 8 go: [0, 8) when
// the oldest are dropped, otherwise [102, 110).
void CCLogAdapterRemote::ApplySizeLimit(std::vector<SpoolRecord>& records, std::size_t kept) {
  std::uint64_t size = 0;
  for (const SpoolRecord& record : records) size += orx::spool::EncodedSize(record);
  if (size <= m_spoolLimitBytes || records.size() <= kept) return;
  // Room for the note that replaces the dropped ones.
  const std::uint64_t noteRoom = 256;
  std::size_t first = kept;
  std::size_t last = records.size();  // the dropped records are [first, last)
  if (m_dropOldest) {
    last = kept;
    while (last < records.size() && size + noteRoom > m_spoolLimitBytes)
      size -= orx::spool::EncodedSize(records[last++]);
  } else {
    first = records.size();
    while (first > kept && size + noteRoom > m_spoolLimitBytes)
      size -= orx::spool::EncodedSize(records[--first]);
  }
  if (first == last) return;
  const auto count = static_cast<std::uint32_t>(last - first);
  PendingLogMsg note = DroppedNote(count);
  SpoolRecord noteRecord = RecordOf(note.Message());
  // The note takes a number of the dropped run, so the stream's order of numbers holds.
  noteRecord.identity = records[first].identity;
  // Takes the number next to the surviving records: if 5 to 8 are dropped as the oldest, the note
  // gets 8 and precedes 9; if 90 to 99 are dropped as the newest, it gets 90 and follows 89.
  noteRecord.sequence = m_dropOldest ? records[last - 1].sequence : records[first].sequence;
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(first),
                records.begin() + static_cast<std::ptrdiff_t>(last));
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(first), std::move(noteRecord));
}

bool CCLogAdapterRemote::SaveSpool(std::vector<SpoolRecord>& records, std::string& error) {
  // With the backlog from the file, the lock is already held and the undelivered rest of the file
  // is in records, so nothing has to be loaded first.
  if (!m_backlogFromFile) {
    // Taken afresh: a process that closed meanwhile may have spooled into it.
    if (!m_spool.Lock()) {
      error = "the spool " + m_spool.Path() + " is in use by another process";
      return false;
    }
    std::vector<SpoolRecord> existing;
    std::string loadError;
    switch (m_spool.Load(existing, loadError)) {
      case ChannelSpool::LoadResult::Loaded:
        // Save replaces the whole file, so the records found there must be merged in; they go in
        // front of this channel's own.
        records.insert(records.begin(), std::make_move_iterator(existing.begin()),
                       std::make_move_iterator(existing.end()));
        break;
      case ChannelSpool::LoadResult::Unreadable:
        Report("Logchannel '" + std::string(GetChannelName()) + "': spool unreadable (" +
               loadError + "), kept as " + m_spool.SetAside());
        break;
      case ChannelSpool::LoadResult::Empty:
        break;
    }
  }
  const bool saved = m_spool.Save(records, error);
  // Given up whether or not the save succeeded, so that the next process can open the spool.
  m_spool.Unlock();
  m_backlogFromFile = false;
  return saved;
}

void CCLogAdapterRemote::Report(const std::string& text) {
  // Never destroyed: channels close during the process's exit too.
  static const orx::platform::SystemLog* const systemLog =
      new orx::platform::SystemLog("OrxLogLib");
  systemLog->Report(orx::platform::SystemLogSeverity::Warning, text);
  SetCloseReport(text);
}
