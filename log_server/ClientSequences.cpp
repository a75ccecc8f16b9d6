/*
 * Remembers for each client the highest message number handed on and written, and where its latest
 * batch began, so that a batch sent again can be recognised, also after a restart. Written numbers
 * and batch starts are queued in m_unflushed and appended to the journal by Flush; handed numbers
 * stay in memory. UseJournal reads an earlier journal back and has Compact rewrite it, and Flush
 * compacts again once the file has grown. Nothing here takes a lock, so the calls must come from
 * one thread.
 */
#include "log_server/ClientSequences.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "engine/platform/FileReplace.h"
#include "engine/platform/FileSystem.h"
#include "engine/serverlink/ServerProtocol.h"

namespace {

// Both headers are 8 bytes long, so ReadRecords can start after kHeader.size() with either.
constexpr std::string_view kHeader = "ORXLSEQ2";
// Journals of servers that knew no batch start records: the same written records.
constexpr std::string_view kHeaderWithoutBatchStarts = "ORXLSEQ1";
constexpr std::size_t kIdentitySize = orx::protocol::kClientIdentitySize;
constexpr std::size_t kRecordSize = kIdentitySize + 8;
// The number of a batch start record has this bit set; last, offset and the path follow.
constexpr std::uint64_t kBatchStartFlag = std::uint64_t{1} << 63;
constexpr std::size_t kBatchStartExtra = 8 + 8 + 4;

// Lowest byte first whatever the machine: 258 in 4 bytes gives 2, 1, 0, 0. bytes must not exceed
// 8.
void AppendNumber(std::string& out, std::uint64_t number, std::size_t bytes = 8) {
  for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(number >> (8 * i)));
}

// The caller checks the bounds. Without the cast to unsigned char a byte of 0xFF could be
// sign-extended and set all higher bits.
std::uint64_t ReadNumber(std::string_view bytes, std::size_t at, std::size_t size = 8) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < size; ++i)
    number |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return number;
}

std::string MakeRecord(const std::string& client, std::uint64_t number) {
  std::string record = client;
  record.resize(kIdentitySize);
  AppendNumber(record, number);
  return record;
}

// A 6-byte path makes the record kRecordSize + 20 + 6 bytes long; the stored path size lets
// ReadRecords find the next one.
std::string MakeBatchStartRecord(const std::string& client,
                                 const ClientSequences::BatchStart& start) {
  std::string record = MakeRecord(client, start.first | kBatchStartFlag);
  AppendNumber(record, start.last);
  AppendNumber(record, static_cast<std::uint64_t>(start.offset));
  AppendNumber(record, start.path.size(), 4);
  return record + start.path;
}

}  // namespace

// Creates a missing entry and marks it as just used. At kMaxClients the entry unused for longest
// is dropped to make room, and that client reads as 0 again.
ClientSequences::Entry& ClientSequences::Use(const std::string& client) {
  auto found = m_entries.find(client);
  if (found == m_entries.end()) {
    if (m_entries.size() >= kMaxClients)
      m_entries.erase(std::min_element(
          m_entries.begin(), m_entries.end(),
          [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
    found = m_entries.emplace(client, Entry{}).first;
  }
  found->second.lastUse = ++m_clock;
  return found->second;
}

std::uint64_t ClientSequences::Handed(const std::string& client) const {
  const auto found = m_entries.find(client);
  return found == m_entries.end() ? 0 : found->second.handed;
}

std::uint64_t ClientSequences::Written(const std::string& client) const {
  const auto found = m_entries.find(client);
  return found == m_entries.end() ? 0 : found->second.written;
}

// For a batch whose last number is 9, written 8 still returns it and written 9 does not.
std::optional<ClientSequences::BatchStart> ClientSequences::UnfinishedBatch(
    const std::string& client) const {
  const auto found = m_entries.find(client);
  if (found == m_entries.end() || !found->second.batch ||
      found->second.batch->last <= found->second.written)
    return std::nullopt;
  return found->second.batch;
}

bool ClientSequences::SetBatchStart(const std::string& client, const BatchStart& start) {
  Use(client).batch = start;
  m_unflushed += MakeBatchStartRecord(client, start);
  return Flush();
}

void ClientSequences::SetHanded(const std::string& client, std::uint64_t last) {
  Entry& entry = Use(client);
  entry.handed = std::max(entry.handed, last);
}

void ClientSequences::SetWritten(const std::string& client, std::uint64_t last) {
  Entry& entry = Use(client);
  entry.handed = std::max(entry.handed, last);
  // A number not above the stored one adds no record, so repeats do not grow the journal.
  if (last <= entry.written) return;
  entry.written = last;
  m_unflushed += MakeRecord(client, last);
}

bool ClientSequences::Flush() {
  if (m_unflushed.empty()) return true;
  if (m_journal.is_open()) {
    // One write for them all, so that a kill leaves all or none of them (but a torn record).
    m_journal.write(m_unflushed.data(), static_cast<std::streamsize>(m_unflushed.size()));
    m_journal.flush();
    // A failed sync is put into the stream state, so that good() below reports it.
    if (m_sync && !orx::platform::SyncFile(m_path)) m_journal.setstate(std::ios::badbit);
  }
  // Batch starts count as one record each: the limit is about the number of changes.
  m_journalRecords += std::max<std::size_t>(1, m_unflushed.size() / kRecordSize);
  m_unflushed.clear();
  // Without an open journal this succeeds only if none was asked for. The queue is cleared even
  // after a failed write, so false is the caller's sign of it.
  if (!m_journal.is_open()) return m_path.empty();
  std::string error;
  const bool good = m_journal.good();
  if (m_journalRecords >= 4 * kMaxClients && !Compact(error)) return false;
  return good;
}

bool ClientSequences::UseJournal(const std::string& path, std::string& error) {
  m_path = path;
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (content.starts_with(kHeader) || content.starts_with(kHeaderWithoutBatchStarts))
    ReadRecords(content);
  return Compact(error);
}

// Oldest first, so that the table's order of use is the journal's; a torn last record is left
// out.
void ClientSequences::ReadRecords(std::string_view content) {
  for (std::size_t at = kHeader.size(); at + kRecordSize <= content.size();) {
    const std::string client(content.substr(at, kIdentitySize));
    const std::uint64_t number = ReadNumber(content, at + kIdentitySize);
    if ((number & kBatchStartFlag) == 0) {
      Entry& entry = Use(client);
      entry.written = std::max(entry.written, number);
      // What was handed on but not written ended with the earlier process, so handed restarts at
      // written.
      entry.handed = entry.written;
      at += kRecordSize;
      continue;
    }
    const std::size_t extra = at + kRecordSize;
    if (extra + kBatchStartExtra > content.size()) return;
    const std::size_t pathSize = ReadNumber(content, extra + 16, 4);
    if (extra + kBatchStartExtra + pathSize > content.size()) return;
    BatchStart start;
    start.first = number & ~kBatchStartFlag;
    start.last = ReadNumber(content, extra);
    start.offset = static_cast<std::int64_t>(ReadNumber(content, extra + 8));
    start.path = std::string(content.substr(extra + kBatchStartExtra, pathSize));
    Use(client).batch = std::move(start);
    at = extra + kBatchStartExtra + pathSize;
  }
}

bool ClientSequences::Compact(std::string& error) {
  std::vector<std::pair<std::uint64_t, std::string>> byUse;
  for (const auto& [client, entry] : m_entries) {
    std::string records = entry.written > 0 ? MakeRecord(client, entry.written) : std::string();
    if (const auto batch = UnfinishedBatch(client)) records += MakeBatchStartRecord(client, *batch);
    if (!records.empty()) byUse.emplace_back(entry.lastUse, std::move(records));
  }
  std::sort(byUse.begin(), byUse.end());
  std::string content(kHeader);
  for (const auto& [use, record] : byUse) content += record;
  m_journal.close();
  // Two per client, for a written number and a batch start. That is at most 2 * kMaxClients, half
  // the limit in Flush, so the next flush does not compact again at once.
  m_journalRecords = 2 * byUse.size();
  // On failure the journal stays closed, so later flushes with records pending return false.
  if (!orx::platform::ReplaceFileContent(m_path, content, error)) return false;
  m_journal.open(m_path, std::ios::binary | std::ios::app);
  if (m_journal.is_open()) return true;
  error = "cannot append to " + m_path;
  return false;
}
