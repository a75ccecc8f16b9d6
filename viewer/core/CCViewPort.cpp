/*
 * Keeps the store's entry indices that pass the levels, time bounds and filter, and answers reads
 * by position from them. The setters pass each change of a criterion to the store's
 * ChangeViewPort. Rebuild then empties the positions and goes through the stored entries again,
 * while AppendRecords takes in single batches; both add positions through AppendPassing and report
 * them through NotifyGained. m_lock is let go before the store or a listener is called.
 */
#include "viewer/core/CCViewPort.h"

#include <algorithm>
#include <vector>

#include "engine/time/CCTime.h"
#include "viewer/core/CCLogFilter.h"
#include "viewer/core/CCLogObjectReadWrite.h"
#include "viewer/core/CCLogStore.h"

CCViewPort::CCViewPort(CCLogStore& store, int id, OrxViewPortListener* listener)
    : m_store(store), m_id(id), m_listener(listener) {}

void CCViewPort::SetFilter(CCLogFilter* filter) {
  // Kept as a plain pointer that Passes calls for later batches too, so the filter must live for
  // as long as it is set here; null removes it.
  m_store.ChangeViewPort(*this, [&] { m_filter = filter; });
}

void CCViewPort::SetListener(OrxViewPortListener* listener) {
  std::lock_guard lock(m_lock);
  m_listener = listener;
}

OrxViewPortListener* CCViewPort::GetListener() {
  std::lock_guard lock(m_lock);
  return m_listener;
}

int CCViewPort::Reserved() {
  return 0;
}

void CCViewPort::SetLevelFilter(short mask, bool exact) {
  m_store.ChangeViewPort(*this, [&] {
    // Compared inside the change, because the criteria may be touched only under the store's lock.
    if (mask == m_levelMask && exact == m_exactLevel) return false;
    m_levelMask = mask;
    m_exactLevel = exact;
    return true;
  });
}

// nullopt: the text does not read; an empty bound: null text.
std::optional<std::optional<std::int64_t>> CCViewPort::ParseBound(const char* text) {
  // The typed empty value fills the outer optional, unlike nullopt below, so the setters can tell
  // "remove the bound" from "unreadable text".
  if (text == nullptr) return std::optional<std::int64_t>();
  CCTime time;
  if (!time.Parse(text)) return std::nullopt;
  return std::optional<std::int64_t>(time.Seconds());
}

bool CCViewPort::SetBeginTime(const char* text) {
  const auto bound = ParseBound(text);
  // Tests the outer optional alone: an unreadable text leaves the old bound and the positions as
  // they were.
  if (!bound) return false;
  m_store.ChangeViewPort(*this, [&] { m_begin = *bound; });
  return true;
}

bool CCViewPort::SetEndTime(const char* text) {
  const auto bound = ParseBound(text);
  if (!bound) return false;
  m_store.ChangeViewPort(*this, [&] { m_end = *bound; });
  return true;
}

void CCViewPort::SetTimeBounds(std::optional<std::int64_t> begin, std::optional<std::int64_t> end) {
  m_store.ChangeViewPort(*this, [&] {
    m_begin = begin;
    m_end = end;
  });
}

std::int64_t CCViewPort::GetEntryIndex(int position) {
  std::lock_guard lock(m_lock);
  // The 64-bit result keeps -1 apart from every 32-bit entry index.
  if (position < 0 || static_cast<std::uint32_t>(position) >= m_positions.Count()) return -1;
  return m_positions.At(static_cast<std::uint32_t>(position));
}

int CCViewPort::CopyRecords(int first, std::span<CCLogEntryRecord> out) {
  if (first < 0) return 0;
  std::vector<std::uint32_t> indices;
  indices.reserve(out.size());
  {
    // Only the indices are gathered under m_lock; calling the store while holding it would reverse
    // the lock order.
    std::lock_guard lock(m_lock);
    m_positions.Collect(static_cast<std::uint32_t>(first), out.size(), indices);
  }
  return static_cast<int>(m_store.CopyRecords(indices, out.data()));
}

OrxLogMsg CCViewPort::GetEntry(int position) {
  const std::int64_t index = GetEntryIndex(position);
  if (index < 0) return OrxLogMsg();
  return m_store.MakeEntry(static_cast<std::uint32_t>(index));
}

int CCViewPort::GetCount() {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_positions.Count());
}

int CCViewPort::FindEntry(OrxLogMsg& entry) {
  const auto* object = dynamic_cast<const CCLogObjectReadWrite*>(entry.GetBaseLog());
  // Entry indices count within one store, so an equal index from another store would find an
  // unrelated entry.
  if (object == nullptr || object->Store() != &m_store) return -1;
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_positions.Find(object->EntryIndex()));
}

int CCViewPort::GetId() {
  return m_id;
}

bool CCViewPort::LevelOnly() const {
  return m_filter == nullptr && !m_begin && !m_end;
}

bool CCViewPort::LevelPasses(std::uint16_t level) const {
  // With mask 6, level 2 passes through the shared bit; when exact, only level 6 does.
  return m_exactLevel ? level == m_levelMask : (level & m_levelMask) != 0;
}

bool CCViewPort::Passes(const CCLogEntryRecord& record, std::string& text) const {
  // The cheap tests come first, so a text is read only for entries within the levels and bounds.
  // Both bounds are inclusive: 100 to 200 keeps times 100 and 200.
  if (!LevelPasses(record.level)) return false;
  if (m_begin && record.time < *m_begin) return false;
  if (m_end && record.time > *m_end) return false;
  if (m_filter == nullptr) return true;
  text.clear();
  m_store.AppendEntryText(record, text);
  // A module without a name at index 7 reaches the filter as "7".
  return m_filter->Matches(
      {m_store.Modules().Shown(record.moduleIndex), m_store.Cases().Shown(record.caseIndex), text});
}

void CCViewPort::Clear() {
  std::lock_guard lock(m_lock);
  m_positions.Clear();
  m_unnotified = false;
}

void CCViewPort::Rebuild() {
  {
    // The memory of the positions is kept: a rebuild refills it without fresh pages.
    std::lock_guard lock(m_lock);
    m_positions.ClearKeepingMemory();
    m_unnotified = false;
  }
  m_store.OnViewPortCleared(*this);
  // Sent before any refill, so listeners drop the old positions before they hear of new ones.
  if (OrxViewPortListener* listener = GetListener()) listener->OnCleared(m_store.GetId());
  if (LevelOnly()) {
    // The levels alone are a fraction of the records' memory to read.
    m_store.ForEachLevelBatch(
        [this](std::uint32_t firstIndex, std::span<const std::uint16_t> levels) {
          AppendPassing(firstIndex, levels.size(),
                        [&](std::size_t i) { return LevelPasses(levels[i]); });
          NotifyGained();
        });
    return;
  }
  m_store.ForEachEntryBatch(
      [this](std::uint32_t firstIndex, std::span<const CCLogEntryRecord> records) {
        AppendRecords(firstIndex, records, true);
      });
}

void CCViewPort::AppendRecords(std::uint32_t firstIndex, std::span<const CCLogEntryRecord> records,
                               bool notify) {
  // Tested without the view port's lock: the criteria only change under the store's lock, which
  // the caller holds, and the tests may take the lists' and the files' locks.
  if (LevelOnly()) {
    AppendPassing(firstIndex, records.size(),
                  [&](std::size_t i) { return LevelPasses(records[i].level); });
  } else {
    std::string text;
    AppendPassing(firstIndex, records.size(),
                  [&](std::size_t i) { return Passes(records[i], text); });
  }
  // Without notify the gain stays marked in m_unnotified, and a later call with notify reports it
  // even if its own batch adds nothing.
  if (notify) NotifyGained();
}

template <typename Test>
void CCViewPort::AppendPassing(std::uint32_t firstIndex, std::size_t count, const Test& passes) {
  // A slice at a time: the indices gathered stay small and in the cache.
  constexpr std::size_t kSlice = 16384;
  std::vector<std::uint32_t> passing;
  passing.reserve(std::min(count, kSlice));
  // A count of 40000 is handled as 16384, 16384 and 7232 entries, with m_lock taken at most once
  // for each slice and never during the tests.
  for (std::size_t start = 0; start < count; start += kSlice) {
    passing.clear();
    const std::size_t end = std::min(count, start + kSlice);
    for (std::size_t i = start; i < end; ++i) {
      if (passes(i)) passing.push_back(firstIndex + static_cast<std::uint32_t>(i));
    }
    if (passing.empty()) continue;
    std::lock_guard lock(m_lock);
    m_positions.Append(passing);
    m_unnotified = true;
  }
}

void CCViewPort::NotifyGained() {
  if (!m_unnotified) return;
  m_unnotified = false;
  Appended();
}

void CCViewPort::Appended() {
  // The store is given the last position, 499 when there are 500; the listener gets just the
  // store's id.
  m_store.OnViewPortAppended(*this, GetCount() - 1);
  if (OrxViewPortListener* listener = GetListener()) listener->OnAppended(m_store.GetId());
}
