#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "viewer/core/CCLogEntryRecord.h"
#include "viewer/core/CCViewPositions.h"
#include "viewer/core/OrxViewPort.h"

class CCLogStore;

// A view port of a log channel store: the store's entries that pass its level filter, its time
// bounds and its assigned filter, as positions 0, 1, 2, ... holding entry indices (a bit per
// entry at most, see CCViewPositions). Rebuilt from all entries whenever a criterion
// changes; extended by every batch the store receives. Thread-safe; the store's lock is taken
// before the view port's own.
class CCViewPort : public OrxViewPort {
 public:
  CCViewPort(CCLogStore& store, int id, OrxViewPortListener* listener);

  void SetFilter(CCLogFilter* filter) override;
  void SetListener(OrxViewPortListener* listener) override;
  OrxViewPortListener* GetListener() override;
  int Reserved() override;
  void SetLevelFilter(short mask, bool exact) override;
  bool SetBeginTime(const char* text) override;
  bool SetEndTime(const char* text) override;
  OrxLogMsg GetEntry(int position) override;
  int GetCount() override;
  int FindEntry(OrxLogMsg& entry) override;
  int GetId() override;

  // Both time bounds at once, as seconds since 1970 UTC (nullopt: no bound); one rebuild.
  void SetTimeBounds(std::optional<std::int64_t> begin, std::optional<std::int64_t> end);
  // The store's entry index at position; -1 when there is none.
  std::int64_t GetEntryIndex(int position);
  // The records of the entries at positions first, first + 1, ... into out, without a handle
  // each (for a reader that only counts); returns how many positions there were.
  int CopyRecords(int first, std::span<CCLogEntryRecord> out);

  // For the store, under its lock: start over from all entries / add a batch whose first entry
  // has index firstIndex, telling the listeners of the positions gained since they last heard
  // only when notify is set.
  void Rebuild();
  void AppendRecords(std::uint32_t firstIndex, std::span<const CCLogEntryRecord> records,
                     bool notify);
  // For the store at closing: forget every position without events.
  void Clear();

 private:
  // No criterion but the levels: the levels alone decide.
  bool LevelOnly() const;
  bool LevelPasses(std::uint16_t level) const;
  bool Passes(const CCLogEntryRecord& record, std::string& text) const;
  // Appends the indices firstIndex + i, i below count, for which passes(i) holds.
  template <typename Test>
  void AppendPassing(std::uint32_t firstIndex, std::size_t count, const Test& passes);
  // Tells the listeners of the positions gained since they last heard, if any.
  void NotifyGained();
  void Appended();
  static std::optional<std::optional<std::int64_t>> ParseBound(const char* text);

  CCLogStore& m_store;
  const int m_id;
  // Criteria: changed only under the store's lock (through the store's rebuild).
  CCLogFilter* m_filter = nullptr;
  std::optional<std::int64_t> m_begin;
  std::optional<std::int64_t> m_end;
  short m_levelMask = 15;
  bool m_exactLevel = false;
  bool m_unnotified = false;  // positions were added that the listeners have not heard of
  std::mutex m_lock;          // guards the positions and the listener
  CCViewPositions m_positions;
  OrxViewPortListener* m_listener;
};
