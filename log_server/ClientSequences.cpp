/*
 * Keeps two rising numbers per client in a table and mirrors the written one into an append-only
 * journal. SetWritten changes the table at once but only queues a record; Flush appends the queue,
 * so a number survives a restart only after Flush. UseJournal replays an old journal into the
 * table, then Compact rewrites the file and opens it for appending.
 */
#include "log_server/ClientSequences.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "engine/platform/FileReplace.h"
#include "engine/serverlink/ServerProtocol.h"

namespace {

constexpr std::string_view kHeader = "ORXLSEQ1";
constexpr std::size_t kIdentitySize = orx::protocol::kClientIdentitySize;
constexpr std::size_t kRecordSize = kIdentitySize + 8;

// Low byte first on every machine: 258 becomes 02 01 and six zero bytes. The resize fixes the
// record length, by which Flush counts and UseJournal steps.
std::string MakeRecord(const std::string& client, std::uint64_t number) {
  std::string record = client;
  record.resize(kIdentitySize);
  for (std::size_t i = 0; i < 8; ++i) record.push_back(static_cast<char>(number >> (8 * i)));
  return record;
}

// Undoes MakeRecord. Without the cast to unsigned char, a byte of 0x80 or more could be negative
// and set all the higher bits.
std::uint64_t NumberOf(std::string_view record) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < 8; ++i)
    number |= static_cast<std::uint64_t>(static_cast<unsigned char>(record[kIdentitySize + i]))
              << (8 * i);
  return number;
}

}  // namespace

// Finds or adds the entry and stamps it as the newest. A client that was dropped from a full table
// starts again at 0.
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

// Asking does not count as use; only the setters and the replay renew the stamp.
std::uint64_t ClientSequences::Handed(const std::string& client) const {
  const auto found = m_entries.find(client);
  return found == m_entries.end() ? 0 : found->second.handed;
}

std::uint64_t ClientSequences::Written(const std::string& client) const {
  const auto found = m_entries.find(client);
  return found == m_entries.end() ? 0 : found->second.written;
}

void ClientSequences::SetHanded(const std::string& client, std::uint64_t last) {
  Entry& entry = Use(client);
  entry.handed = std::max(entry.handed, last);
}

void ClientSequences::SetWritten(const std::string& client, std::uint64_t last) {
  Entry& entry = Use(client);
  entry.handed = std::max(entry.handed, last);
  // With written at 7, a 7 or a 5 adds no record, while a 9 does.
  if (last <= entry.written) return;
  entry.written = last;
  m_unflushed += MakeRecord(client, last);
}

bool ClientSequences::Flush() {
  if (m_unflushed.empty()) return true;
  const std::size_t records = m_unflushed.size() / kRecordSize;
  if (m_journal.is_open()) {
    // One write for them all, so that a kill leaves all or none of them (but a torn record).
    m_journal.write(m_unflushed.data(), static_cast<std::streamsize>(m_unflushed.size()));
    m_journal.flush();
  }
  // Emptied without a journal too, or the queue would grow without end in memory-only use.
  m_unflushed.clear();
  if (!m_journal.is_open()) return m_path.empty();
  m_journalRecords += records;
  std::string error;
  const bool good = m_journal.good();
  // At 16384 records the file shrinks to at most 4096, so at least 12288 more must come before the
  // next rewrite.
  if (m_journalRecords >= 4 * kMaxClients && !Compact(error)) return false;
  return good;
}

bool ClientSequences::UseJournal(const std::string& path, std::string& error) {
  m_path = path;
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (content.starts_with(kHeader)) {
    // Oldest first, so that the table's order of use is the journal's; a torn last record is
    // left out.
    for (std::size_t at = kHeader.size(); at + kRecordSize <= content.size(); at += kRecordSize) {
      const std::string_view record = std::string_view(content).substr(at, kRecordSize);
      Entry& entry = Use(std::string(record.substr(0, kIdentitySize)));
      entry.written = std::max(entry.written, NumberOf(record));
      // Messages handed over but not written are gone after a restart. With 9 handed and 7
      // written, both restart at 7, so 8 and 9 count as new when sent again.
      entry.handed = entry.written;
    }
  }
  return Compact(error);
}

bool ClientSequences::Compact(std::string& error) {
  std::vector<std::pair<std::uint64_t, std::string>> byUse;
  for (const auto& [client, entry] : m_entries)
    if (entry.written > 0) byUse.emplace_back(entry.lastUse, MakeRecord(client, entry.written));
  // Stamps are unique, so this sorts oldest first and a replay restores the same order.
  std::sort(byUse.begin(), byUse.end());
  std::string content(kHeader);
  for (const auto& [use, record] : byUse) content += record;
  // No stream may hold the old file while it is replaced. If a later step fails, the journal stays
  // closed and Flush reports false.
  m_journal.close();
  m_journalRecords = byUse.size();
  if (!orx::platform::ReplaceFileContent(m_path, content, error)) return false;
  m_journal.open(m_path, std::ios::binary | std::ios::app);
  if (m_journal.is_open()) return true;
  error = "cannot append to " + m_path;
  return false;
}
