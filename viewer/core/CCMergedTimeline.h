#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CCViewPort;

// The entries of several view ports (each over a store of its own, with its own module and case
// names) in one time order: times never decrease, and entries of equal time keep the order of
// their sources, then of their positions. The order is kept as runs of consecutive positions of
// one source, a run per change of source, so that no entry costs more than a run.
class CCMergedTimeline {
 public:
  struct Run {
    std::uint32_t source;  // index into the view ports given
    int first;             // position in that view port
    int count;
    bool operator==(const Run&) const = default;
  };

  // Merges what the view ports show now. They are read through CopyRecords (under their lock),
  // in batches; they are not owned and may be extended meanwhile (what they gain is left out).
  static std::vector<Run> Merge(std::span<CCViewPort* const> views);
};
