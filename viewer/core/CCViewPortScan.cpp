#include "viewer/core/CCViewPortScan.h"

#include <algorithm>
#include <vector>

#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCViewPort.h"

namespace {
// Small enough that the store's lock is held for a few milliseconds, large enough that locking
// costs nothing beside the tests.
constexpr int kSlice = 4096;
}  // namespace

bool CCViewPortScan::Run(int from, bool forward, const CCEntryTest& test,
                         const std::function<bool(int)>& onMatch, const Cancel& cancel,
                         const std::function<void(int)>& onProgress) {
  int position = from;
  int tested = 0;
  std::vector<CCLogEntryRecord> records;
  while (position >= 0) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    // The count and the records under the store's lock: a rebuild holds it throughout, so the
    // slice is never read from a half-rebuilt view port.
    int first = 0;
    m_store.WithLock([&] {
      const int count = m_viewPort.GetCount();
      if (!forward) position = std::min(position, count - 1);
      first = forward ? position : std::max(0, position - kSlice + 1);
      const int size = forward ? std::min(kSlice, count - position) : position - first + 1;
      records.resize(static_cast<std::size_t>(std::max(size, 0)));
      records.resize(static_cast<std::size_t>(m_viewPort.CopyRecords(first, records)));
    });
    if (records.empty()) return true;
    const bool more = TestSlice(first, records, forward, test, onMatch);
    tested += static_cast<int>(records.size());
    if (onProgress) onProgress(tested);
    if (!more) return true;
    position = forward ? first + static_cast<int>(records.size()) : first - 1;
  }
  return true;
}

bool CCViewPortScan::TestSlice(int first, std::span<const CCLogEntryRecord> records, bool forward,
                               const CCEntryTest& test, const std::function<bool(int)>& onMatch) {
  // The texts are read without the store's lock (each read takes it briefly); only the tests
  // hold it, a fraction of the slice's time, so that other threads waiting for the store get
  // their turn between slices.
  std::string texts;
  std::vector<std::size_t> ends(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    m_store.AppendEntryText(records[i], texts);
    ends[i] = texts.size();
  }
  const std::string_view all(texts);
  bool more = true;
  m_store.WithLock([&] {
    for (std::size_t step = 0; step < records.size() && more; ++step) {
      const std::size_t i = forward ? step : records.size() - 1 - step;
      const std::size_t begin = i == 0 ? 0 : ends[i - 1];
      const char* module = m_store.Modules().Name(records[i].moduleIndex);
      const char* logCase = m_store.Cases().Name(records[i].caseIndex);
      if (test({module != nullptr ? module : "", logCase != nullptr ? logCase : "",
                all.substr(begin, ends[i] - begin)})) {
        more = onMatch(first + static_cast<int>(i));
      }
    }
  });
  return more;
}
