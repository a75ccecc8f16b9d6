#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "viewer/core/CCLogStore.h"

// orxlogcat's log channel store: polled by the program itself, reporting the progress of a long
// read through a callback (bytes read, bytes in the file) and telling of every batch read.
class CatStore : public CCLogStore {
 public:
  using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
  // Called on the polling thread under the store's lock once a batch went into the view ports;
  // it may hand the entries on and discard them.
  using BatchAppended = std::function<void(CatStore& store)>;

  CatStore(Progress progress, BatchAppended batchAppended)
      : CCLogStore(0, nullptr, false),
        m_progress(std::move(progress)),
        m_batchAppended(std::move(batchAppended)) {}
  ~CatStore() override { Close(); }

  // Polls the last open file once.
  void PollLastFile();

  void OnViewPortAppended(CCViewPort& viewPort, int lastPosition) override;
  void OnBatchAppended() override;

 private:
  Progress m_progress;
  BatchAppended m_batchAppended;
  CCLogEntryStore* m_polled = nullptr;
};
