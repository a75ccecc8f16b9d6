/*
 * Holds what one client connection knows about itself and passes its requests on to the shared
 * CLogServerKernel, which receives the object too so that it can set the client name and last
 * error. Writing and opening or closing channels first pass CheckInitialized; queries do not.
 * Timed writes all end in QuickLogBatch. The sequenced form wraps it with the kernel's
 * ClientSequences, so that a batch sent again after a lost reply or a server restart is not
 * written twice.
 */
#include "log_server/CApplication.h"

#include <algorithm>

#include "engine/platform/FileSystem.h"
#include "log_server/CLogServerKernel.h"
#include "log_server/KlfBatchFinder.h"

// Registers in the body, when all fields are already set, so the kernel never lists a half-built
// object. The kernel must outlive the connection, whose destructor calls it again.
CApplication::CApplication(CLogServerKernel& kernel, std::string peer)
    : m_kernel(kernel), m_peer(std::move(peer)) {
  m_kernel.AddConnection(*this);
}

CApplication::~CApplication() {
  m_kernel.RemoveConnection(*this);
}

std::vector<std::string> CApplication::GetClientList() const {
  return m_kernel.ClientList();
}

void CApplication::ClearError() {
  m_lastErrorCode = 0;
  m_lastErrorText.clear();
}

// The description is fetched only for a non-zero code, so code 0 goes with an empty text.
void CApplication::TakeErrorFromLibrary() {
  m_lastErrorCode = m_kernel.Library().GetLastErrorCode();
  m_lastErrorText = m_lastErrorCode != 0 ? m_kernel.Library().GetLastErrorDescription() : "";
}

void CApplication::SetError(std::int16_t code, std::string text) {
  m_lastErrorCode = code;
  m_lastErrorText = std::move(text);
}

// Nothing in the class resets m_initialized, so a connection stays initialised once named; a
// second call only replaces the name.
void CApplication::SetClient(const std::string& name) {
  m_clientName = name;
  m_initialized = true;
}

std::string CApplication::Describe() const {
  const std::string who = m_initialized ? "Client '" + m_clientName + "'" : "Connection";
  return who + " (" + m_peer + ")";
}

// Success leaves the last error as it was; clearing it is up to the code that follows.
bool CApplication::CheckInitialized() {
  if (m_initialized) return true;
  SetError(-9000, "Connection to OrxLogServer not initialized properly.");
  return false;
}

bool CApplication::Initialize(const std::string& appName) {
  return m_kernel.ConnectClient(*this, appName);
}

// Returns false in either case. The check is called for its side effect, error -9000 on an
// uninitialised connection; the client's name and state stay as they are.
bool CApplication::Shutdown() {
  CheckInitialized();
  return false;
}

bool CApplication::QuickLog(const std::string& module, const std::string& logCase,
                            const std::string& text, std::int16_t level,
                            const std::string& channel) {
  return CheckInitialized() && m_kernel.WriteNow(*this, module, logCase, text, level, channel);
}

// Answers for the server's library, not for this connection, whose own flag is Initialized().
bool CApplication::IsInitialized() {
  return m_kernel.Library().IsInitialized();
}

bool CApplication::OpenLogChannel(const std::string& name) {
  return CheckInitialized() && m_kernel.OpenChannel(*this, name);
}

bool CApplication::CloseLogChannel(const std::string& name) {
  return CheckInitialized() && m_kernel.CloseChannel(*this, name);
}

// Works without Initialize. An unknown channel is a plain false with the last error cleared,
// unlike in LogChannelGetCurrentLogFile, which reports the library's error.
bool CApplication::LogChannelIsOpen(const std::string& name) {
  ClearError();
  OrxOutputLogChannel* channel = m_kernel.Library().GetLogChannel(name.c_str());
  return channel != nullptr && channel->IsOpen();
}

std::optional<std::string> CApplication::LogChannelGetCurrentLogFile(const std::string& name) {
  OrxOutputLogChannel* channel = m_kernel.Library().GetLogChannel(name.c_str());
  if (channel == nullptr) {
    TakeErrorFromLibrary();
    return std::nullopt;
  }
  ClearError();
  return std::string(channel->GetCurrentLogFile());
}

// A batch of one. The message left in sent is dropped, so the caller gets the result but nothing
// to wait for.
std::int16_t CApplication::QuickLogEx(std::int64_t timeStamp, const std::string& module,
                                      const std::string& logCase, const std::string& text,
                                      std::int16_t level, const std::string& channel) {
  const orx::protocol::LogRecord record{timeStamp, module, logCase, text, level};
  std::uint32_t written = 0;
  OrxLogMsg sent;
  return QuickLogBatch(channel, std::span(&record, 1), written, sent);
}

std::int16_t CApplication::QuickLogBatch(const std::string& channel,
                                         std::span<const orx::protocol::LogRecord> records,
                                         std::uint32_t& written, OrxLogMsg& sent) {
  written = 0;
  // QuickLogBatchSequenced tests for this -2, so the two must change together.
  if (!CheckInitialized()) return -2;
  return m_kernel.WriteWithTime(*this, channel, records, written, sent);
}

std::int16_t CApplication::QuickLogBatchSequenced(const std::string& client, std::uint64_t first,
                                                  const std::string& channel,
                                                  std::span<const orx::protocol::LogRecord> records,
                                                  std::uint32_t& written, OrxLogMsg& sent,
                                                  std::uint64_t& last) {
  ClientSequences& sequences = m_kernel.Sequences();
  // Must run before Handed is read: records found in the files are skipped below only because the
  // sequences then count them.
  TakeWrittenPartOfUnfinishedBatch(client, first, records);
  const std::uint64_t handed = sequences.Handed(client);
  // How many leading records are already handed over. With first 10, five records (10 to 14) and
  // handed 12, known is min(3, 5) = 3 and rest holds 13 and 14. The comparison also keeps the
  // unsigned subtraction from wrapping.
  const std::size_t known =
      handed >= first
          ? static_cast<std::size_t>(std::min<std::uint64_t>(handed - first + 1, records.size()))
          : 0;
  const auto rest = records.subspan(known);
  if (!rest.empty() && m_initialized) {
    // The channel writes the batch after whatever it holds, so the end of its current file now
    // is where the batch starts at the earliest.
    ClientSequences::BatchStart start{first + known, first + records.size() - 1,
                                      m_kernel.ChannelOutput(channel), 0};
    // Without a file status the offset stays 0, the beginning of the file.
    if (const auto status = orx::platform::GetFileStatus(start.path)) start.offset = status->size;
    // Has to precede the write: a server killed in between would otherwise leave written records
    // with no start to search from.
    sequences.SetBatchStart(client, start);
  }
  const std::int16_t result = QuickLogBatch(channel, rest, written, sent);
  // written counts only rest so far. In the example above 2 + 3 gives 5 and last becomes 14. On -2
  // the skipped records are not confirmed either, so last is 9.
  if (result != -2) written += static_cast<std::uint32_t>(known);
  last = first + written - 1;
  if (written > 0) sequences.SetHanded(client, last);
  return result;
}

void CApplication::TakeWrittenPartOfUnfinishedBatch(
    const std::string& client, std::uint64_t first,
    std::span<const orx::protocol::LogRecord> records) {
  ClientSequences& sequences = m_kernel.Sequences();
  const auto batch = sequences.UnfinishedBatch(client);
  // A batch this server handed itself is known by its numbers.
  if (!batch || batch->first <= sequences.Handed(client) || batch->first < first ||
      batch->first - first >= records.size())
    return;
  // The checks above make this subtraction valid. With first 10, five records and an unfinished
  // batch 12 to 13, from begins at 12 and the search is limited to two records; if one is found,
  // 12 is recorded as written and the stream goes on at 13.
  const auto from = records.subspan(batch->first - first);
  const std::size_t found = CountBatchRecordsInKlfFiles(
      batch->path, batch->offset,
      from.first(std::min<std::uint64_t>(from.size(), batch->last - batch->first + 1)));
  if (found == 0) return;
  sequences.SetWritten(client, batch->first + found - 1);
  sequences.Flush();
}

std::string CApplication::GetLogChannelName(std::int16_t index) {
  return m_kernel.OpenChannelName(index);
}

// Sends the low 16 bits as a signed number: a counter of 40000 arrives as -25536 and 65536 as 0.
// The value therefore shows that something changed, not which state is newer. The two indexes
// below work alike.
std::int16_t CApplication::ModifyIndexLogServer() const {
  return static_cast<std::int16_t>(m_kernel.ChangeCounter() & 0xFFFF);
}

std::int16_t CApplication::ModifyIndexLogChannelList() const {
  return static_cast<std::int16_t>(m_kernel.ChannelListCounter() & 0xFFFF);
}

std::int16_t CApplication::ModifyIndexStateMsgList() const {
  return static_cast<std::int16_t>(m_kernel.ReportCounter() & 0xFFFF);
}

std::string CApplication::GetStateMsgListStr() const {
  return m_kernel.ReportText();
}

std::string CApplication::GetVersionInfoStr() const {
  return CLogServerKernel::VersionText();
}
