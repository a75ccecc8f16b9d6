/*
 * Collects the entries of one or more log files into a single index space and feeds them to view
 * ports. OpenFile starts a reader per file; AddSource registers where text lies, AppendBatch
 * stores records naming that source and passes them to the view ports, and MakeEntry turns a
 * record into a handle when asked. Records and levels run in parallel under the same index. State
 * is shared with reader threads under m_lock, so files are closed only while that lock is free.
 */
#include "viewer/core/CCLogStore.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "engine/store/RunNavigation.h"
#include "viewer/core/CCFileReadAdapterMMF.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogObjectReadWrite.h"
#include "viewer/core/CCLogWatcherFile.h"
#include "viewer/core/CCViewPort.h"

CCLogStore::CCLogStore(int id, OrxInputLogChannelListener* listener, bool ownThreads)
    : m_id(id), m_listener(listener), m_ownThreads(ownThreads) {
  // The callbacks capture this, so both name lists must not outlive the store or report names
  // after it is gone.
  m_modules.SetAddedCallback(
      [this](std::uint16_t index, std::string_view name) { NameAdded(true, index, name); });
  m_cases.SetAddedCallback(
      [this](std::uint16_t index, std::string_view name) { NameAdded(false, index, name); });
}

CCLogStore::~CCLogStore() {
  // Stops the readers while all members still exist, since their threads call back into the store.
  Close();
}

const char* CCLogStore::GetComputerName() {
  std::lock_guard lock(m_lock);
  // Only the first file is asked, and with no file open the result is null rather than an empty
  // string.
  return m_files.empty() ? nullptr : m_files.front()->Computer();
}

const char* CCLogStore::GetApplicationName() {
  std::lock_guard lock(m_lock);
  return m_files.empty() ? nullptr : m_files.front()->Application();
}

const char* CCLogStore::GetLogChannelName() {
  std::lock_guard lock(m_lock);
  return m_files.empty() ? nullptr : m_files.front()->LogChannel();
}

int CCLogStore::GetId() {
  return m_id;
}

int CCLogStore::CreateViewPort(OrxViewPortListener* listener) {
  std::lock_guard lock(m_lock);
  const int id = ++m_lastViewPortId;
  auto& viewPort = m_viewPorts[id] = std::make_unique<CCViewPort>(*this, id, listener);
  // Registering and rebuilding happen under one lock, so AppendBatch cannot slip in between and
  // have its entries missed or shown twice.
  viewPort->Rebuild();
  return id;
}

bool CCLogStore::DeleteViewPort(int id) {
  std::lock_guard lock(m_lock);
  return m_viewPorts.erase(id) > 0;
}

OrxViewPort* CCLogStore::GetViewPort(int id) {
  std::lock_guard lock(m_lock);
  const auto found = m_viewPorts.find(id);
  // The pointer is not owned by the caller and dies with DeleteViewPort or the store.
  return found != m_viewPorts.end() ? found->second.get() : nullptr;
}

bool CCLogStore::OpenLogFile(const char* path) {
  return path != nullptr && OpenFile(path, false);
}

std::string CCLogStore::FindLatestLog(const std::string& channelDirectory) {
  return NewestFile(channelDirectory);
}

bool CCLogStore::OpenLatestLog(const char* channelDirectory) {
  if (channelDirectory == nullptr) return false;
  const std::string latest = FindLatestLog(channelDirectory);
  return !latest.empty() && OpenFile(latest, false);
}

bool CCLogStore::AppendNextLog() {
  CCLogEntryStore* last = LastFile();
  if (last == nullptr) return false;
  // The last file must be read to its end first, otherwise entries of the next file would be
  // stored ahead of its remaining ones.
  if (last->Reader().HasUnreadData()) return false;
  // A file of the run renamed while open is read already under its old name: skipped. The run's
  // listing is kept, so following a run of many files lists it again only when a file was added.
  std::string next;
  {
    // The listing has a lock of its own, and IsOpen takes m_lock inside it. Code that holds m_lock
    // must therefore not wait for m_listingLock.
    std::lock_guard lock(m_listingLock);
    next =
        m_runListing.Next(last->Path(), [this](const std::string& path) { return IsOpen(path); });
  }
  return !next.empty() && OpenFile(next, true);
}

bool CCLogStore::IsOpen(const std::string& path) {
  // One look at the path, then its identity against each file's: no system call per open file.
  const auto status = orx::platform::GetFileStatus(path);
  std::lock_guard lock(m_lock);
  if (m_paths.contains(path)) return true;
  if (!status) return false;
  for (const auto& file : m_files) {
    // Device and inode recognise a file under a new name: if a.log was renamed to b.log while
    // open, the path b.log is unknown but the identity matches.
    if (file->Reader().Source()->IsFile(status->device, status->inode)) return true;
  }
  return false;
}

bool CCLogStore::AppendLogFile(const std::string& path) {
  return OpenFile(path, true);
}

void CCLogStore::DiscardEntries() {
  std::lock_guard lock(m_lock);
  // View ports go first, then records and levels together, so that their indices keep agreeing;
  // the next batch starts at 0 again. The sources stay, because files still being read go on
  // naming theirs by number.
  for (auto& [id, viewPort] : m_viewPorts) viewPort->Clear();
  m_records.Clear();
  m_levels.Clear();
}

bool CCLogStore::OpenFile(const std::string& path, bool append) {
  std::vector<std::unique_ptr<CCLogEntryStore>> closing;
  if (append && IsOpen(path)) return false;
  {
    std::lock_guard lock(m_lock);
    if (!append) {
      // Replacing moves the old files out under the lock and forgets their paths, so the same path
      // can be opened again at once.
      closing.swap(m_files);
      m_paths.clear();
    }
    // Inserting claims the path: of two threads opening the same one, the second gets false here
    // even if both passed the check above.
    if (!m_paths.insert(path).second) return false;
  }
  closing.clear();  // stops their readers, which may be waiting for the store's lock
  auto file = std::make_unique<CCLogEntryStore>(*this, path);
  CCLogEntryStore& opened = *file;
  {
    std::lock_guard lock(m_lock);
    m_files.push_back(std::move(file));
  }
  // Started after the file is listed and with the lock released, since the reader may call back
  // into the store straight away.
  opened.Open(m_ownThreads);
  return true;
}

void CCLogStore::SetListener(OrxInputLogChannelListener* listener) {
  std::lock_guard lock(m_lock);
  m_listener = listener;
}

OrxInputLogChannelListener* CCLogStore::GetListener() {
  std::lock_guard lock(m_lock);
  return m_listener;
}

void CCLogStore::OnViewPortCleared(CCViewPort&) {}
void CCLogStore::OnViewPortAppended(CCViewPort&, int) {}

// These hooks do nothing here. AppendBatch, NameAdded and the Notify methods call them last and
// with the lock held, so code in them must not wait for a thread that needs it.
void CCLogStore::OnBatchAppended() {}
void CCLogStore::OnModuleAdded(CCModuleStore&, std::uint16_t) {}
void CCLogStore::OnCaseAdded(CCCaseStore&, std::uint16_t) {}
void CCLogStore::OnFileReset(CCLogEntryStore&) {}
void CCLogStore::OnHeaderRead(CCLogEntryStore&) {}

void CCLogStore::Close() {
  std::vector<std::unique_ptr<CCLogEntryStore>> closing;
  {
    std::lock_guard lock(m_lock);
    for (auto& [id, viewPort] : m_viewPorts) viewPort->Clear();
    closing.swap(m_files);
    m_paths.clear();
  }
  // The readers end here without the lock, and the records are cleared only afterwards, so no late
  // batch can follow the clearing.
  closing.clear();
  std::lock_guard lock(m_lock);
  m_records.Clear();
  m_levels.Clear();
  // Handles whose text is not copied yet hold their own share of a source, so they still work
  // after this.
  m_sources.clear();
  // Must be reset along with the list, or the unsigned subtraction in AddSource would wrap around.
  m_firstMappedSource = 0;
}

void CCLogStore::PollFiles() {
  // Works on a copy of the list, so the lock is free while polling. The pointers do not own the
  // files, so none may be closed meanwhile.
  for (CCLogEntryStore* file : Files()) file->Poll();
}

void CCLogStore::ChangeFilters(const std::function<void(CCFilterStore&)>& change) {
  std::lock_guard lock(m_lock);
  // The change and the rebuilding share one lock, so no batch is matched against half-changed
  // filters.
  change(m_filters);
  for (auto& [id, viewPort] : m_viewPorts) viewPort->Rebuild();
}

void CCLogStore::WithLock(const std::function<void()>& work) {
  std::lock_guard lock(m_lock);
  work();
}

std::vector<CCLogEntryStore*> CCLogStore::Files() {
  std::lock_guard lock(m_lock);
  std::vector<CCLogEntryStore*> files;
  for (const auto& file : m_files) files.push_back(file.get());
  return files;
}

CCLogEntryStore* CCLogStore::LastFile() {
  std::lock_guard lock(m_lock);
  return m_files.empty() ? nullptr : m_files.back().get();
}

std::uint32_t CCLogStore::GetEntryCount() {
  std::lock_guard lock(m_lock);
  return m_records.Size();
}

bool CCLogStore::GetEntryRecord(std::uint32_t index, CCLogEntryRecord& record) {
  std::lock_guard lock(m_lock);
  if (index >= m_records.Size()) return false;
  record = m_records[index];
  return true;
}

std::size_t CCLogStore::CopyRecords(std::span<const std::uint32_t> indices, CCLogEntryRecord* out) {
  std::lock_guard lock(m_lock);
  std::size_t count = 0;
  // Stops at the first index out of range instead of skipping it: with 5 records, the indices 1,
  // 4, 7, 2 copy two records and return 2. The output needs room for as many records as there are
  // indices.
  for (; count < indices.size() && indices[count] < m_records.Size(); ++count) {
    out[count] = m_records[indices[count]];
  }
  return count;
}

OrxLogMsg CCLogStore::MakeEntry(std::uint32_t index) {
  std::lock_guard lock(m_lock);
  if (index >= m_records.Size()) return OrxLogMsg();
  const CCLogEntryRecord& record = m_records[index];
  // The record is copied into the handle and the source is shared, so the handle does not depend
  // on the store keeping this entry. The source must have been registered before the record was
  // appended.
  return OrxLogMsg(new CCLogObjectReadWriteMMF(this, index, static_cast<std::int16_t>(record.level),
                                               record.time, m_modules.Shown(record.moduleIndex),
                                               m_cases.Shown(record.caseIndex),
                                               m_sources[record.source], record));
}

bool CCLogStore::AppendEntryText(const CCLogEntryRecord& record, std::string& out) {
  std::shared_ptr<CCFileReadAdapterMMF> source;
  {
    std::lock_guard lock(m_lock);
    if (record.source >= m_sources.size()) return false;
    // A share of the source is taken so that the text can be read without the lock, and Close
    // cannot destroy it meanwhile.
    source = m_sources[record.source];
  }
  bool foreign = false;
  if (source->AppendText(record, out, &foreign)) return true;
  if (foreign || !source->IsMapped()) out += "<read-error>";
  return false;
}

std::uint32_t CCLogStore::AddSource(std::shared_ptr<CCFileReadAdapterMMF> source) {
  std::lock_guard lock(m_lock);
  m_sources.push_back(std::move(source));
  // Keeps a sliding window of mapped sources. With a limit of 3, the fourth source makes 4 - 0 >
  // 3, so source 0 is copied and the window starts at 1. Entries keep their place in the list, as
  // records refer to them by position.
  if (m_sources.size() - m_firstMappedSource > kMaxMappedFiles)
    m_sources[m_firstMappedSource++]->CopyIntoMemory();
  return static_cast<std::uint32_t>(m_sources.size() - 1);
}

void CCLogStore::AppendBatch(std::span<const CCLogEntryRecord> records, bool notify) {
  std::lock_guard lock(m_lock);
  // Indices are 32-bit: a store stops taking entries at four thousand million.
  const std::size_t room = std::numeric_limits<std::uint32_t>::max() - m_records.Size();
  // Records beyond the room left are dropped: with room for 10, a batch of 25 keeps its first 10.
  records = records.first(std::min(records.size(), room));
  // Read before appending, so it is the index of the batch's first record: 100 stored entries and
  // a batch of 20 give indices 100 to 119.
  const std::uint32_t first = m_records.Size();
  m_records.Append(records);
  std::vector<std::uint16_t> levels(records.size());
  std::transform(records.begin(), records.end(), levels.begin(),
                 [](const CCLogEntryRecord& record) { return record.level; });
  m_levels.Append(levels);
  for (auto& [id, viewPort] : m_viewPorts) viewPort->AppendRecords(first, records, notify);
  OnBatchAppended();
}

void CCLogStore::NotifyHeaderRead(CCLogEntryStore& file) {
  std::lock_guard lock(m_lock);
  // The listener runs with the lock held, so it must not wait for another thread that needs the
  // store.
  if (m_listener != nullptr) m_listener->OnHeaderRead(m_id);
  OnHeaderRead(file);
}

void CCLogStore::NotifyFileReset(CCLogEntryStore& file) {
  std::lock_guard lock(m_lock);
  OnFileReset(file);
}

void CCLogStore::NotifyEntriesAppended() {
  // AppendBatch updates the view ports but does not itself tell the listener about new entries;
  // that takes this call.
  std::lock_guard lock(m_lock);
  if (m_listener != nullptr) m_listener->OnEntriesAppended(m_id);
}

void CCLogStore::RebuildViewPort(CCViewPort& viewPort) {
  std::lock_guard lock(m_lock);
  viewPort.Rebuild();
}

void CCLogStore::ForEachEntryBatch(
    const std::function<void(std::uint32_t, std::span<const CCLogEntryRecord>)>& visit) {
  // The lock is held for the whole walk, which keeps readers from appending meanwhile. The spans
  // should not be kept after a visit, since entries can be cleared once the lock is free.
  std::lock_guard lock(m_lock);
  m_records.ForEachChunk(visit);
}

void CCLogStore::ForEachLevelBatch(
    const std::function<void(std::uint32_t, std::span<const std::uint16_t>)>& visit) {
  // Levels carry the same indices as the records, so a scan by level reads 2 bytes per entry
  // instead of 24.
  std::lock_guard lock(m_lock);
  m_levels.ForEachChunk(visit);
}

void CCLogStore::NameAdded(bool isModule, std::uint16_t index, std::string_view name) {
  std::lock_guard lock(m_lock);
  if (isModule) {
    // The filters get the index before the listener hears of the name, so a listener that looks at
    // them finds it assigned.
    m_filters.AssignModuleIndex(name, index);
    if (m_listener != nullptr) m_listener->OnModuleAdded(m_id);
    OnModuleAdded(m_modules, index);
  } else {
    m_filters.AssignCaseIndex(name, index);
    if (m_listener != nullptr) m_listener->OnCaseAdded(m_id);
    OnCaseAdded(m_cases, index);
  }
}
