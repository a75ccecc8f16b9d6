#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// For each client identity (the 16 bytes of a QuickLogBatchSequenced request), the number of the
// last message handed to a server channel and of the last one the channel has written out, so
// that a batch a client sends again after a lost reply is not written twice.
//
// The written numbers are kept in a journal file (optional) that a restarted server reads back:
// an 8-byte header, then one 24-byte record (identity, number little-endian) per change. Before
// a batch is handed to a channel, the journal also gets where that batch will start (a batch
// start record: identity, first and last number, file and offset), so that a restarted server
// can find the part of it that a kill left in the file. The journal is rewritten with only the
// live entries when it is opened and whenever it has grown to four times the table. At most
// kMaxClients identities are remembered; a new one makes the table forget the identity that
// sent least recently.
//
// Not thread-safe: the serving thread's alone.
class ClientSequences {
 public:
  static constexpr std::size_t kMaxClients = 4096;

  // Where a batch of one client's records first..last is about to be written: into the file at
  // path from offset on (or, after a file switch, into the files that follow it).
  struct BatchStart {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::string path;
    std::int64_t offset = 0;
  };

  ClientSequences() = default;
  ClientSequences(const ClientSequences&) = delete;
  ClientSequences& operator=(const ClientSequences&) = delete;

  // Reads the journal at path (a missing or foreign file counts as empty) and records into it
  // from now on. False with the reason when it cannot be written; the table is then kept in
  // memory only.
  bool UseJournal(const std::string& path, std::string& error);
  // 0 for an identity not remembered.
  std::uint64_t Handed(const std::string& client) const;
  std::uint64_t Written(const std::string& client) const;
  // Raises the handed number of client to last (never lowers it).
  void SetHanded(const std::string& client, std::uint64_t last);
  // Raises the written (and handed) number of client to last; the journal has it after Flush.
  void SetWritten(const std::string& client, std::uint64_t last);
  // Records start for client and writes it into the journal at once (with the numbers set since
  // the last Flush), so that the journal has it before the batch reaches the file. False when the
  // journal could not be written.
  bool SetBatchStart(const std::string& client, const BatchStart& start);
  // The batch start recorded last for client, while some of its records are not recorded as
  // written; nothing otherwise.
  std::optional<BatchStart> UnfinishedBatch(const std::string& client) const;
  // Writes the numbers set since the last Flush into the journal, all in one write. False when
  // the journal could not be written (the table has them all the same).
  bool Flush();
  // With sync, every write into the journal returns only once the storage has it (survives a
  // power loss); off by default.
  void SetSyncWrites(bool sync) { m_sync = sync; }
  std::size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::uint64_t handed = 0;
    std::uint64_t written = 0;
    std::uint64_t lastUse = 0;
    std::optional<BatchStart> batch;
  };
  Entry& Use(const std::string& client);
  void ReadRecords(std::string_view content);
  bool Compact(std::string& error);

  std::unordered_map<std::string, Entry> m_entries;
  std::uint64_t m_clock = 0;
  std::string m_path;
  std::ofstream m_journal;
  std::string m_unflushed;
  std::size_t m_journalRecords = 0;
  bool m_sync = false;
};
