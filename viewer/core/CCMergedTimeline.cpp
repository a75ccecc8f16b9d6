#include "viewer/core/CCMergedTimeline.h"

#include <algorithm>
#include <queue>

#include "viewer/core/CCLogEntryRecord.h"
#include "viewer/core/CCViewPort.h"

namespace {

constexpr std::size_t kBatchRecords = 4096;

// Reading position in one view port, with a batch of its records.
struct Cursor {
  CCViewPort* view;
  int end;       // positions shown when the merge started
  int position;  // of the record at batch[next]
  std::vector<CCLogEntryRecord> batch;
  std::size_t next = 0;

  bool Done() const { return position >= end; }
  std::uint32_t Time() const { return batch[next].time; }
  // Moves on one position; false when the view port has no more.
  bool Advance() {
    ++position;
    if (++next < batch.size()) return !Done();
    return Fill();
  }
  bool Fill() {
    next = 0;
    batch.resize(kBatchRecords);
    const auto wanted =
        static_cast<std::size_t>(std::max(0, std::min<int>(kBatchRecords, end - position)));
    const int copied = wanted > 0 ? view->CopyRecords(position, std::span(batch).first(wanted)) : 0;
    batch.resize(static_cast<std::size_t>(copied));
    if (copied == 0) end = position;  // the view port was rebuilt smaller meanwhile
    return !Done();
  }
};

}  // namespace

std::vector<CCMergedTimeline::Run> CCMergedTimeline::Merge(std::span<CCViewPort* const> views) {
  std::vector<Cursor> cursors;
  cursors.reserve(views.size());
  for (CCViewPort* view : views) cursors.push_back(Cursor{view, view->GetCount(), 0, {}});
  // The next entry of every source still reading: earliest time first, then lowest source.
  const auto later = [&cursors](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t timeA = cursors[a].Time();
    const std::uint32_t timeB = cursors[b].Time();
    return timeA != timeB ? timeA > timeB : a > b;
  };
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(later)> next(later);
  for (std::uint32_t source = 0; source < cursors.size(); ++source) {
    if (cursors[source].Fill()) next.push(source);
  }
  std::vector<Run> runs;
  while (!next.empty()) {
    const std::uint32_t source = next.top();
    next.pop();
    Cursor& cursor = cursors[source];
    if (runs.empty() || runs.back().source != source) runs.push_back({source, cursor.position, 0});
    ++runs.back().count;
    if (cursor.Advance()) next.push(source);
  }
  return runs;
}
