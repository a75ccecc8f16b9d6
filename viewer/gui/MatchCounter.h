#pragma once

#include <QObject>
#include <atomic>
#include <thread>

#include "viewer/core/CCViewPortScan.h"

class CCLogStore;
class CCViewPort;

// Counts the rows of a view port whose entries pass a test, on a thread of its own, while the
// window goes on: the match count of a search. Rows appended later are counted on top; a
// rebuilt view port is counted again from its first row. Lives on the window thread; the store
// and the view port must outlive it.
class MatchCounter : public QObject {
  Q_OBJECT
 public:
  MatchCounter(CCLogStore& store, CCViewPort& viewPort, QObject* parent);
  // Stops a count in progress and waits for its thread (a slice of rows at most).
  ~MatchCounter() override;

  // Counts with test from the first row; a count in progress is dropped. An empty test stops
  // counting (Count() is -1 then).
  void Start(CCEntryTest test);
  // Counts the rows added since the last count (after entries were appended), or all of them
  // again (after a rebuild).
  void Extend();
  void Restart();
  // The matches of the last finished count; -1 while none has finished or none is wanted.
  int Count() const { return m_count; }

 Q_SIGNALS:
  // A count finished.
  void Counted(int matches);

 private:
  void Stop();
  void Run(int from, int base);
  void Finished(int generation, int matches, int end);

  CCViewPortScan m_scan;
  CCViewPort& m_viewPort;
  CCEntryTest m_test;
  std::thread m_thread;
  CCViewPortScan::Cancel m_cancel{false};
  int m_generation = 0;
  bool m_running = false;
  bool m_pending = false;  // rows came while a count ran
  int m_count = -1;
  int m_end = 0;  // the rows counted so far are those below this one
};
