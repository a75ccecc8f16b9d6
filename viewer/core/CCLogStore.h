#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/store/RunNavigation.h"
#include "viewer/core/CCChunkedArray.h"
#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCLogEntryRecord.h"
#include "viewer/core/CCNameStore.h"
#include "viewer/core/OrxInputLogChannel.h"

class CCFileReadAdapterMMF;
class CCLogEntryStore;
class CCViewPort;

// The log channel store: the files of one log channel run, their entries in one sequence (in the
// order they were read, across files), the shared module and case lists, the filter set and the
// view ports over the entries.
//
// Entries are compact records (CCLogEntryRecord) kept in chunks; handles (OrxLogMsg) are made on
// demand and copy their text from the file when first asked for it. Entry indices are 32-bit,
// file offsets 64-bit.
//
// Each file has a reader (CCLogWatcherFile) that polls it on a thread of its own, or, for a store
// made with ownThreads false, whenever the caller calls PollFiles. Readers hand their entries
// over with AppendBatch and report through the notification hooks below; subclasses override
// the hooks to pass events on (a window posts them to its event loop). The hooks run on reader
// threads, possibly under the store's lock: they must not block and must not call the store.
//
// Thread-safe. Lock order: a name list's lock is never held while the store's is taken; the
// store's lock before a view port's; a file's text lock last.
class CCLogStore : public OrxInputLogChannel {
 public:
  // listener is not owned (may be null).
  explicit CCLogStore(int id, OrxInputLogChannelListener* listener = nullptr,
                      bool ownThreads = true);
  // Closes the store.
  ~CCLogStore() override;

  const char* GetComputerName() override;
  const char* GetApplicationName() override;
  const char* GetLogChannelName() override;
  int GetId() override;
  int CreateViewPort(OrxViewPortListener* listener) override;
  bool DeleteViewPort(int id) override;
  OrxViewPort* GetViewPort(int id) override;
  bool OpenLogFile(const char* path) override;
  bool OpenLatestLog(const char* channelDirectory) override;
  bool AppendNextLog() override;
  // Appends the file at path as the store's next file, as AppendNextLog does with the file it
  // finds, for a caller that listed the run's files itself (one listing for a whole run). False
  // when the store holds that path already. Thread-safe.
  bool AppendLogFile(const std::string& path);
  // Forgets the entries read so far: their records and every view port's positions, as if none
  // had been read; the files, their readers' read positions, the texts' sources and the name
  // lists stay, so the next poll adds only what follows. For a caller that handed the entries on
  // (a printer or a follower) and must not keep a record per entry it printed. Entry handles
  // made before stay valid. Thread-safe; view port listeners hear of nothing.
  void DiscardEntries();
  void SetListener(OrxInputLogChannelListener* listener) override;
  OrxInputLogChannelListener* GetListener() override;

  // Notification hooks; nothing here.
  virtual void OnViewPortCleared(CCViewPort& viewPort);
  virtual void OnViewPortAppended(CCViewPort& viewPort, int lastPosition);
  virtual void OnModuleAdded(CCModuleStore& modules, std::uint16_t index);
  virtual void OnCaseAdded(CCCaseStore& cases, std::uint16_t index);
  virtual void OnFileReset(CCLogEntryStore& file);
  virtual void OnHeaderRead(CCLogEntryStore& file);
  // After a reader's batch went into the store and its view ports, under the store's lock on
  // the reader's thread; the batch may be handed on and discarded here (DiscardEntries).
  virtual void OnBatchAppended();

  // Stops every reader and lets every entry and file go; view ports stay, empty.
  void Close();
  // One poll of every open file, on the caller's thread (for a store without reader threads).
  void PollFiles();
  // The newest file of a log channel directory (the last file of the last run of the last day);
  // "" when there is none.
  static std::string FindLatestLog(const std::string& channelDirectory);

  CCModuleStore& Modules() { return m_modules; }
  CCCaseStore& Cases() { return m_cases; }
  // The filter set; change it only while no reader runs or under ChangeFilters.
  CCFilterStore& Filters() { return m_filters; }
  // Runs change under the store's lock, then rebuilds every view port with a filter.
  void ChangeFilters(const std::function<void(CCFilterStore&)>& change);
  // Runs work under the store's lock, for a thread that tests entries against the filter set
  // while the set may change (ChangeFilters waits meanwhile). Readers and every other caller
  // wait too: keep work to a few milliseconds. work may call the store (the lock is recursive).
  void WithLock(const std::function<void()>& work);

  // The open files, in opening order; valid until files are opened or the store closes.
  std::vector<CCLogEntryStore*> Files();
  // The file opened last; null when none. Valid as Files() is.
  CCLogEntryStore* LastFile();
  std::uint32_t GetEntryCount();
  // The record of an entry; false when there is none.
  bool GetEntryRecord(std::uint32_t index, CCLogEntryRecord& record);
  // A new handle on an entry; the null message when there is none.
  OrxLogMsg MakeEntry(std::uint32_t index);
  // Appends an entry's text to out; false when it cannot be read ("<read-error>" is appended
  // when its file is no longer readable or no longer holds the entry's record there).
  bool AppendEntryText(const CCLogEntryRecord& record, std::string& out);

  // Files (text sources) of the store read through a mapping at most: the texts of older ones
  // are copied into memory when a newer one is registered, and those files read no further.
  // Every source keeps the file it opened readable, whether renamed or deleted since (a deleted
  // file's disk space is given back once its source is copied or the store closes).
  static constexpr std::size_t kMaxMappedFiles = 64;
  // For readers: registers a text source and returns its number for the records.
  std::uint32_t AddSource(std::shared_ptr<CCFileReadAdapterMMF> source);
  // For readers: appends entries in file order and extends every view port; the view ports tell
  // their listeners of what they gained (also in earlier batches) only when notify is set.
  void AppendBatch(std::span<const CCLogEntryRecord> records, bool notify = true);
  void NotifyHeaderRead(CCLogEntryStore& file);
  void NotifyFileReset(CCLogEntryStore& file);
  void NotifyEntriesAppended();

  // For view ports: applies a change of criteria under the store's lock and rebuilds the view
  // port (unless change returns false).
  template <typename Change>
  void ChangeViewPort(CCViewPort& viewPort, Change change);
  void RebuildViewPort(CCViewPort& viewPort);
  // For view ports: the records of the entries at indices, in order, into out (as long as
  // indices); returns how many exist (those at the front of indices).
  std::size_t CopyRecords(std::span<const std::uint32_t> indices, CCLogEntryRecord* out);
  // For view ports, under the store's lock: every entry, chunk by chunk in index order.
  void ForEachEntryBatch(
      const std::function<void(std::uint32_t, std::span<const CCLogEntryRecord>)>& visit);
  // For view ports, under the store's lock: every entry's level, chunk by chunk in index order.
  void ForEachLevelBatch(
      const std::function<void(std::uint32_t, std::span<const std::uint16_t>)>& visit);

 private:
  bool OpenFile(const std::string& path, bool append);
  // True when an open file has the path, or is the file at path (by identity).
  bool IsOpen(const std::string& path);
  void NameAdded(bool isModule, std::uint16_t index, std::string_view name);

  std::recursive_mutex m_lock;
  CCModuleStore m_modules;
  CCCaseStore m_cases;
  CCFilterStore m_filters{m_modules, m_cases};
  int m_lastViewPortId = 0;
  std::map<int, std::unique_ptr<CCViewPort>> m_viewPorts;
  // Chunks of 6 MiB: three huge pages.
  CCChunkedArray<CCLogEntryRecord, 18> m_records;
  // The records' levels once more, 2 MiB a chunk: a level filter reads a twelfth of the memory.
  CCChunkedArray<std::uint16_t, 20> m_levels;
  std::vector<std::shared_ptr<CCFileReadAdapterMMF>> m_sources;
  std::size_t m_firstMappedSource = 0;  // the sources before it are copied into memory
  std::vector<std::unique_ptr<CCLogEntryStore>> m_files;
  std::unordered_set<std::string> m_paths;  // of m_files
  std::mutex m_listingLock;  // guards m_runListing; AppendNextLog takes m_lock while holding it
  RunListing m_runListing;   // of the last file's run, for AppendNextLog
  const int m_id;
  OrxInputLogChannelListener* m_listener;
  const bool m_ownThreads;
};

template <typename Change>
void CCLogStore::ChangeViewPort(CCViewPort& viewPort, Change change) {
  std::lock_guard lock(m_lock);
  if constexpr (std::is_same_v<decltype(change()), bool>) {
    if (!change()) return;
  } else {
    change();
  }
  RebuildViewPort(viewPort);
}
