#pragma once

#include <atomic>
#include <functional>
#include <span>

#include "viewer/core/CCLogEntryRecord.h"
#include "viewer/core/CCLogFilter.h"

class CCLogStore;
class CCViewPort;

// A test of one entry: a filter of the set, a search text or any other matcher.
using CCEntryTest = std::function<bool(const CCLogFilterEntry&)>;

// Walks the positions of a view port testing their entries, for work that runs off a window's
// thread (finding, selecting what a filter matches, counting matches). Positions are read a
// slice at a time (its records taken under the store's lock, so never from a view port half
// rebuilt); each slice's entries are tested under the store's lock, so that a filter of
// the store's set may be tested while another thread changes the set through ChangeFilters
// (which waits for the slice). The texts are read before the lock is taken, so a slice holds it
// for a millisecond or so.
//
// The store and the view port are not owned and must outlive the scan. A scan object is used by
// one thread at a time; several scans may run on one view port at once.
class CCViewPortScan {
 public:
  // Tells the scan to stop, polled between slices; may be set from any thread.
  using Cancel = std::atomic<bool>;

  CCViewPortScan(CCLogStore& store, CCViewPort& viewPort) : m_store(store), m_viewPort(viewPort) {}

  // Tests the positions from `from` on, upwards (forward) or down to 0, and calls onMatch with
  // every position whose entry passes test; stops when onMatch returns false, when the
  // positions end (those the view port holds when each slice is read) or when cancel is set.
  // onProgress, when set, gets the number of positions tested so far after each slice. test
  // and onMatch run on the calling thread under the store's lock (they must not wait for another
  // thread that takes it), onProgress without it. Returns false when cancelled.
  bool Run(int from, bool forward, const CCEntryTest& test, const std::function<bool(int)>& onMatch,
           const Cancel& cancel, const std::function<void(int)>& onProgress = {});

 private:
  // Tests the records of the positions from first on; false when onMatch asked to stop.
  bool TestSlice(int first, std::span<const CCLogEntryRecord> records, bool forward,
                 const CCEntryTest& test, const std::function<bool(int)>& onMatch);

  CCLogStore& m_store;
  CCViewPort& m_viewPort;
};
