#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/CCLogEntryRecord.h"
#include "viewer/core/CCLogWatcher.h"

class CCFileReadAdapterMMF;
class CCLogEntryStore;
class CCNameStore;

// The reader of one KLF file: maps it at every poll, reads the header once it is complete,
// then every complete record, and hands the entries to its store in batches (one per wall-clock
// second and one at the end of a poll). Module and case names come from the header and from
// announcement records and go into the store's shared lists.
//
// A record is taken only once all its bytes are present; a zero level word where a record should
// start ends the written data for now (zero padding). The file is the one opened at the first
// poll, read through its descriptor even when renamed or deleted. When another file stands at the
// path, or the file no longer holds what was read (cut below it, or the last record read is no
// longer there), the store hears of it and the file at the path is read again from its header as
// a new source; the entries read keep their texts from the old source when it was replaced or cut
// (those before the cut), and read "<read-error>" (unless copied before) when it was rewritten in
// place. A cut in the unread tail
// only (a partly written record rolled back) changes nothing. Nothing in a damaged file stops the
// reader: reading ends where the damage starts.
//
// Poll runs on the watcher's thread, or on the caller's thread for a reader opened with
// OpenForPolling; the remaining operations may be called from any thread.
class CCLogWatcherFile : public CCLogWatcher {
 public:
  // Headers longer than this are not read (the file counts as damaged).
  static constexpr std::uint64_t kMaxHeaderBytes = std::uint64_t{16} * 1024 * 1024;

  explicit CCLogWatcherFile(CCLogEntryStore& owner);
  ~CCLogWatcherFile() override;

  bool Open(const std::string& path) override;
  // Opens the file without a thread: the caller polls.
  bool OpenForPolling(const std::string& path);
  void Close() override;
  void Poll() override;
  std::string GetNextFileName(const std::string& path) override;
  bool HasUnreadData() override;

  const std::string& Path() const { return m_path; }
  bool HeaderRead() const;
  // Where reading stopped at the last poll, and the file's mapped size then: bytes in between
  // are an incomplete or damaged record, or zero padding.
  std::uint64_t ReadOffset() const;
  std::uint64_t MappedSize() const;
  // The text source of the entries read now (changes when the file is read again).
  std::shared_ptr<CCFileReadAdapterMMF> Source() const;

 private:
  bool OpenFile(const std::string& path);
  // What happened to the file since it was read.
  enum class Change { kNone, kReplaced, kCut, kRewritten };
  void ResetFile(Change change, std::uint64_t size);
  Change ChangeSinceRead(std::uint64_t size) const;
  bool StillHolds(std::string_view bytes, std::uint64_t offset) const;
  std::string BytesAt(std::uint64_t offset, std::uint64_t count) const;
  bool ReadHeader(std::uint64_t size);
  void AddNames(std::string_view value, CCNameStore& names, const char* emptyName);
  void ReadRecords(std::uint64_t size);
  const unsigned char* FetchFixed(std::uint64_t offset, std::uint64_t size);
  void Announce(const CCLogEntryRecord& record);
  void UseNewSource(Change change, std::uint64_t size);

  static constexpr std::size_t kWindowBytes = std::size_t{1024} * 1024;
  // Bytes of the mapping from start, copied at this poll.
  struct Window {
    std::unique_ptr<unsigned char[]> bytes;  // kWindowBytes once used
    std::uint64_t start = 0;
    std::size_t size = 0;
    void Reset() { start = size = 0; }
    void Release() {
      Reset();
      bytes.reset();
    }
  };

  CCLogEntryStore& m_owner;
  std::string m_path;
  mutable std::mutex m_stateLock;  // guards the fields below against readers of the state
  std::shared_ptr<CCFileReadAdapterMMF> m_adapter;
  std::uint32_t m_source = 0;
  bool m_headerRead = false;
  std::uint64_t m_previousSize = 0;
  std::uint64_t m_readOffset = 0;
  // Used by Poll only.
  std::vector<CCLogEntryRecord> m_batch;
  Window m_window;
  // The start of the file (header, first records) and the last record read, as the file held
  // them.
  static constexpr std::size_t kStartBytes = 4096;
  std::string m_startBytes;
  std::uint64_t m_lastRecordOffset = 0;
  std::string m_lastRecordBytes;
};
