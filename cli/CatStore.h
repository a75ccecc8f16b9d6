#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "viewer/core/CCLogStore.h"

// orxlogcat's log channel store: polled by the program itself, and reporting the progress of a
// long read through a callback (bytes read, bytes in the file) at every batch.
class CatStore : public CCLogStore {
 public:
  using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

  explicit CatStore(Progress progress)
      : CCLogStore(0, nullptr, false), m_progress(std::move(progress)) {}
  ~CatStore() override { Close(); }

  // Polls the last open file once.
  void PollLastFile();

  void OnViewPortAppended(CCViewPort& viewPort, int lastPosition) override;

 private:
  Progress m_progress;
  CCLogEntryStore* m_polled = nullptr;
};
