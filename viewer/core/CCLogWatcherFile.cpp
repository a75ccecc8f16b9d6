#include "viewer/core/CCLogWatcherFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "engine/store/KlfEncoding.h"
#include "engine/store/RunNavigation.h"
#include "viewer/core/CCFileReadAdapterMMF.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/KlfAnnouncement.h"

namespace {

constexpr const char* kUnspecifiedModule = "<unspecified module>";
constexpr const char* kUnspecifiedCase = "<unspecified case>";

std::uint16_t LoadUInt16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t LoadUInt32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The header's lines: NUL-terminated texts, each followed by a line feed. Collected up to and
// including the "[LOG-DATA]" line; dataStart is where the records begin. False while that line
// is not (completely) there, or when a line of two characters or less ends the scan first.
bool SplitHeader(std::string_view bytes, std::vector<std::string_view>& lines,
                 std::uint64_t& dataStart) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t end = bytes.find('\0', offset);
    if (end == std::string_view::npos || end + 2 > bytes.size()) return false;
    const std::string_view line = bytes.substr(offset, end - offset);
    if (line.size() <= 2) return false;
    lines.push_back(line);
    offset = end + 2;
    if (line.substr(1).starts_with("LOG-DATA")) {
      dataStart = offset;
      return true;
    }
  }
  return false;
}

// The value of the first line beginning with key between the "[LOG-HEADER]" line and the next
// line beginning with "[": the text after the key and one more character ('=').
std::string_view HeaderValue(const std::vector<std::string_view>& lines, std::string_view key) {
  std::size_t index = 0;
  while (index < lines.size() && !lines[index].substr(1).starts_with("LOG-HEADER")) ++index;
  for (++index; index < lines.size() && !lines[index].starts_with('['); ++index) {
    if (lines[index].starts_with(key))
      return lines[index].substr(std::min(key.size() + 1, lines[index].size()));
  }
  return {};
}

}  // namespace

CCLogWatcherFile::CCLogWatcherFile(CCLogEntryStore& owner) : m_owner(owner) {}

CCLogWatcherFile::~CCLogWatcherFile() {
  CCLogWatcherFile::Close();
}

bool CCLogWatcherFile::Open(const std::string& path) {
  const bool opened = OpenFile(path);
  Start("CCLogWatcherFile");
  return opened;
}

bool CCLogWatcherFile::OpenForPolling(const std::string& path) {
  return OpenFile(path);
}

bool CCLogWatcherFile::OpenFile(const std::string& path) {
  ClearStopRequest();
  m_path = path;
  {
    std::lock_guard lock(m_stateLock);
    m_previousSize = 0;
    m_readOffset = 0;
    m_headerRead = false;
  }
  m_startBytes.clear();
  m_lastRecordBytes.clear();
  UseNewSource(Change::kReplaced, 0);
  return m_adapter->SizeOnDisk() >= 0;
}

void CCLogWatcherFile::Close() {
  Stop();
  std::lock_guard lock(m_stateLock);
  m_headerRead = false;
}

void CCLogWatcherFile::UseNewSource(Change change, std::uint64_t size) {
  auto adapter = std::make_shared<CCFileReadAdapterMMF>(m_path);
  const std::uint32_t source = m_owner.Store().AddSource(adapter);
  std::lock_guard lock(m_stateLock);
  if (m_adapter) {
    if (change == Change::kReplaced) m_adapter->Freeze();
    if (change == Change::kCut) m_adapter->Freeze(size);
    if (change == Change::kRewritten) m_adapter->Drop();
  }
  m_adapter = std::move(adapter);
  m_source = source;
}

// The data read stays that of the file opened. Another file at the path, or the opened file cut
// below what was read or rewritten (where it starts or where the last entry was read), is a new
// file: it is read from its header under a source of its own. The old source keeps what still
// belongs to the entries read from it: all of a replaced file, the bytes before the cut of a file
// cut in place; the texts of a rewritten file not yet copied read "<read-error>" rather than its
// new bytes. A file cut only in its unread tail (a record being written, rolled back) is the
// same file.
void CCLogWatcherFile::Poll() {
  if (m_adapter->ReplacedOnDisk()) {
    ResetFile(Change::kReplaced, 0);
    return;
  }
  const std::int64_t onDisk = m_adapter->SizeOnDisk();
  if (onDisk >= 0) {
    const auto size = static_cast<std::uint64_t>(onDisk);
    if (const Change change = ChangeSinceRead(size); change != Change::kNone) {
      ResetFile(change, size);
      return;
    }
  }
  if (!m_adapter->Map()) return;
  const std::uint64_t size = m_adapter->Size();
  if (const Change change = ChangeSinceRead(size); change != Change::kNone) {
    ResetFile(change, size);
    return;
  }
  if (!m_headerRead && !ReadHeader(size)) {
    std::lock_guard lock(m_stateLock);
    m_previousSize = size;
    return;
  }
  ReadRecords(size);
  std::lock_guard lock(m_stateLock);
  m_previousSize = size;
}

// Runs on the polling thread, which alone writes the state read here.
CCLogWatcherFile::Change CCLogWatcherFile::ChangeSinceRead(std::uint64_t size) const {
  if (!m_headerRead) return size >= m_previousSize ? Change::kNone : Change::kRewritten;
  // Of the start, what a cut file still holds must be unchanged.
  const std::string_view start = std::string_view(m_startBytes).substr(0, size);
  if (!StillHolds(start, 0)) return Change::kRewritten;
  if (size < m_readOffset) return Change::kCut;
  return StillHolds(m_lastRecordBytes, m_lastRecordOffset) ? Change::kNone : Change::kRewritten;
}

bool CCLogWatcherFile::StillHolds(std::string_view bytes, std::uint64_t offset) const {
  std::string now(bytes.size(), '\0');
  return m_adapter->CopyOut(offset, now.size(), now.data()) && now == bytes;
}

// The bytes at offset as the file holds them now; none when they cannot be read.
std::string CCLogWatcherFile::BytesAt(std::uint64_t offset, std::uint64_t count) const {
  std::string bytes(static_cast<std::size_t>(count), '\0');
  if (!m_adapter->CopyOut(offset, bytes.size(), bytes.data())) bytes.clear();
  return bytes;
}

void CCLogWatcherFile::ResetFile(Change change, std::uint64_t size) {
  m_owner.Store().NotifyFileReset(m_owner);
  UseNewSource(change, size);
  m_startBytes.clear();
  m_lastRecordBytes.clear();
  std::lock_guard lock(m_stateLock);
  m_headerRead = false;
  m_readOffset = 0;
  m_previousSize = 0;
}

// The header is read in growing pieces: most are a few hundred bytes, and a large file must not
// cost a copy of the most a header may take.
bool CCLogWatcherFile::ReadHeader(std::uint64_t size) {
  constexpr std::uint64_t kFirstPiece = std::uint64_t{64} * 1024;
  std::string bytes;
  std::vector<std::string_view> lines;
  std::uint64_t dataStart = 0;
  for (std::uint64_t piece = kFirstPiece;; piece *= 2) {
    bytes.resize(static_cast<std::size_t>(std::min({size, piece, kMaxHeaderBytes})));
    if (!m_adapter->CopyOut(0, bytes.size(), bytes.data())) return false;
    lines.clear();
    if (SplitHeader(bytes, lines, dataStart)) break;
    if (bytes.size() == size || bytes.size() == kMaxHeaderBytes) return false;
  }

  AddNames(HeaderValue(lines, "Modules"), m_owner.Store().Modules(), kUnspecifiedModule);
  AddNames(HeaderValue(lines, "Cases"), m_owner.Store().Cases(), kUnspecifiedCase);
  m_owner.SetHeaderValues(std::string(HeaderValue(lines, "Computer")),
                          std::string(HeaderValue(lines, "Application")),
                          std::string(HeaderValue(lines, "LogChannel")));
  {
    std::lock_guard lock(m_stateLock);
    m_headerRead = true;
    m_readOffset = dataStart;
  }
  m_owner.Store().NotifyHeaderRead(m_owner);
  return true;
}

// Every name followed by a TAB, in order, at its position; text after the last TAB is no name.
void CCLogWatcherFile::AddNames(std::string_view value, CCNameStore& names, const char* emptyName) {
  std::uint16_t index = 0;
  for (std::size_t tab = value.find('\t'); tab != std::string_view::npos && index < 0xFFFF;
       tab = value.find('\t'), ++index) {
    const std::string_view name = value.substr(0, tab);
    names.Place(index, name.empty() ? std::string_view(emptyName) : name);
    value.remove_prefix(tab + 1);
  }
}

// Records are decoded from a window of the mapping copied at once (one guarded copy per window,
// not per record) and handed over in batches of bounded size, so that they pass through the cache
// on their way into the store. View ports hear of them once per wall-clock second and at the end.
void CCLogWatcherFile::ReadRecords(std::uint64_t size) {
  constexpr std::size_t kBatchRecords = 16384;
  CCLogStore& store = m_owner.Store();
  std::uint64_t offset = m_readOffset;
  std::uint64_t lastRecordStart = offset;
  std::time_t batchSecond = std::time(nullptr);
  bool anyRead = false;
  const auto handOver = [&](bool notify) {
    {
      std::lock_guard lock(m_stateLock);
      m_readOffset = offset;
    }
    store.AppendBatch(m_batch, notify);
    m_batch.clear();
  };
  m_batch.clear();
  m_batch.reserve(kBatchRecords);
  m_window.Reset();  // the file may have changed since the last poll (zero padding overwritten)
  for (;;) {
    const unsigned char* fixed = FetchFixed(offset, size);
    if (fixed == nullptr) break;
    CCLogEntryRecord record;
    record.level = LoadUInt16(fixed);
    if (record.level == 0) break;  // zero padding: the end of the written data for now
    record.time = LoadUInt32(fixed + 2);
    record.moduleIndex = LoadUInt16(fixed + 6);
    record.caseIndex = LoadUInt16(fixed + 8);
    const std::uint16_t textSize = LoadUInt16(fixed + 10);
    record.textOffset = offset + kKlfFixedLength;
    if (textSize > size - record.textOffset) break;  // not completely written (yet)
    record.textLength = textSize > 0 ? static_cast<std::uint16_t>(textSize - 1) : 0;
    record.source = m_source;
    // An index without a name keeps its number, which is shown in its place.
    if (record.moduleIndex == 0) Announce(record);
    m_batch.push_back(record);
    anyRead = true;
    lastRecordStart = offset;
    offset = record.textOffset + textSize;
    if (m_batch.size() == kBatchRecords) {
      if (StopRequested()) return;  // the batch read so far is dropped
      const std::time_t now = std::time(nullptr);
      handOver(now != batchSecond);
      batchSecond = now;
    }
  }
  if (StopRequested()) return;
  // The start of the file (header, first records) and the last record read, to tell at the next
  // poll whether the file still holds them.
  if (m_startBytes.size() < kStartBytes)
    m_startBytes = BytesAt(0, std::min<std::uint64_t>(offset, kStartBytes));
  if (anyRead) {
    m_lastRecordOffset = lastRecordStart;
    m_lastRecordBytes = BytesAt(lastRecordStart, offset - lastRecordStart);
  }
  handOver(true);
  // A long read's batch and window are let go: only the store's records stay.
  std::vector<CCLogEntryRecord>().swap(m_batch);
  m_window.Release();
  if (anyRead) store.NotifyEntriesAppended();
}

// The fixed part of the record at offset, inside the window; the window moves on (one copy of
// many records) when the fixed part is not in it. Null when the bytes are not there.
const unsigned char* CCLogWatcherFile::FetchFixed(std::uint64_t offset, std::uint64_t size) {
  if (offset >= m_window.start && offset + kKlfFixedLength <= m_window.start + m_window.size)
    return m_window.bytes.get() + (offset - m_window.start);
  if (offset > size || size - offset < kKlfFixedLength) return nullptr;
  if (!m_window.bytes)
    m_window.bytes = std::make_unique_for_overwrite<unsigned char[]>(kWindowBytes);
  m_window.start = offset;
  m_window.size = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, size - offset));
  if (!m_adapter->CopyOut(offset, m_window.size, m_window.bytes.get())) {
    m_window.Reset();
    return nullptr;
  }
  return m_window.bytes.get();
}

// Records of module 0 with case 0 or 1 announce a module or case name added while the file was
// written: "Module 'NAME' (N) ..." or "Case 'NAME' (N) ...". The number is not used: the name
// takes the next free index of the list, which is the writer's numbering for the files of a run.
void CCLogWatcherFile::Announce(const CCLogEntryRecord& record) {
  const bool isModule = record.caseIndex == 0;
  if (!isModule && record.caseIndex != 1) return;
  std::string text;
  if (!m_adapter->AppendText(record, text)) return;
  const auto announced = ParseAnnouncement(text, isModule ? "Module '" : "Case '");
  if (!announced) return;
  std::string_view name = announced->name;
  if (name.empty()) name = isModule ? kUnspecifiedModule : kUnspecifiedCase;
  CCNameStore& names = isModule ? static_cast<CCNameStore&>(m_owner.Store().Modules())
                                : static_cast<CCNameStore&>(m_owner.Store().Cases());
  names.Place(announced->index, name);
}

std::string CCLogWatcherFile::GetNextFileName(const std::string& path) {
  return NextFileInRun(path);
}

bool CCLogWatcherFile::HasUnreadData() {
  const std::int64_t onDisk = Source()->SizeOnDisk();
  std::lock_guard lock(m_stateLock);
  return onDisk > static_cast<std::int64_t>(m_previousSize);
}

bool CCLogWatcherFile::HeaderRead() const {
  std::lock_guard lock(m_stateLock);
  return m_headerRead;
}

std::uint64_t CCLogWatcherFile::ReadOffset() const {
  std::lock_guard lock(m_stateLock);
  return m_readOffset;
}

std::uint64_t CCLogWatcherFile::MappedSize() const {
  std::lock_guard lock(m_stateLock);
  return m_previousSize;
}

std::shared_ptr<CCFileReadAdapterMMF> CCLogWatcherFile::Source() const {
  std::lock_guard lock(m_stateLock);
  return m_adapter;
}
