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
  while (position >= 0) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const int count = m_viewPort.GetCount();
    if (position >= count) {
      if (forward) return true;
      position = count - 1;
      if (position < 0) return true;
    }
    const int first = forward ? position : std::max(0, position - kSlice + 1);
    const int size = forward ? std::min(kSlice, count - position) : position - first + 1;
    bool more = true;
    m_store.WithLock([&] { more = RunSlice(first, size, forward, test, onMatch); });
    tested += size;
    if (onProgress) onProgress(tested);
    if (!more) return true;
    position = forward ? position + size : first - 1;
  }
  return true;
}

bool CCViewPortScan::RunSlice(int first, int count, bool forward, const CCEntryTest& test,
                              const std::function<bool(int)>& onMatch) {
  std::vector<CCLogEntryRecord> records(static_cast<std::size_t>(count));
  const int read = m_viewPort.CopyRecords(first, records);
  std::string text;
  for (int i = 0; i < read; ++i) {
    const int offset = forward ? i : read - 1 - i;
    const CCLogEntryRecord& record = records[static_cast<std::size_t>(offset)];
    text.clear();
    m_store.AppendEntryText(record, text);
    const char* module = m_store.Modules().Name(record.moduleIndex);
    const char* logCase = m_store.Cases().Name(record.caseIndex);
    const bool passes =
        test({module != nullptr ? module : "", logCase != nullptr ? logCase : "", text});
    if (passes && !onMatch(first + offset)) return false;
  }
  return true;
}
