/*
 * Counts matching rows on a worker thread and passes the result back as a queued call, so m_count
 * and m_end change only on the object's own thread. The worker reads m_test without a lock; this
 * holds because Start() joins the old thread before replacing the test. Rows arriving during a
 * count are noted and picked up by a follow-up run.
 */
#include "viewer/gui/MatchCounter.h"

#include "viewer/core/CCViewPort.h"

MatchCounter::MatchCounter(CCLogStore& store, CCViewPort& viewPort, QObject* parent)
    : QObject(parent), m_scan(store, viewPort), m_viewPort(viewPort) {}

MatchCounter::~MatchCounter() {
  Stop();
}

void MatchCounter::Start(CCEntryTest test) {
  Stop();
  m_test = std::move(test);
  m_count = -1;
  m_end = 0;
  if (m_test) Run(0, 0);
}

void MatchCounter::Extend() {
  if (!m_test) return;
  if (m_running) {
    m_pending = true;
    return;
  }
  // With m_end 100, m_count 7 and 120 rows now, counting resumes at row 100 from base 7; max()
  // turns the -1 of no finished count into 0.
  if (m_viewPort.GetCount() > m_end) Run(m_end, std::max(m_count, 0));
}

void MatchCounter::Restart() {
  if (m_test) Start(m_test);
}

void MatchCounter::Stop() {
  m_cancel = true;
  if (m_thread.joinable()) m_thread.join();
  m_cancel = false;
  m_running = false;
  m_pending = false;
  ++m_generation;  // results still queued from the stopped count are dropped
}

void MatchCounter::Run(int from, int base) {
  // A finished worker stays joinable, and assigning to a joinable std::thread would end the
  // program.
  if (m_thread.joinable()) m_thread.join();
  m_running = true;
  const int generation = m_generation;
  m_thread = std::thread([this, from, base, generation] {
    int matches = base;
    int end = from;
    m_scan.Run(
        from, true, m_test, [&matches](int) { return ++matches, true; }, m_cancel,
        [&end, from](int tested) { end = from + tested; });
    if (m_cancel) return;
    QMetaObject::invokeMethod(
        this, [this, generation, matches, end] { Finished(generation, matches, end); },
        Qt::QueuedConnection);
  });
}

void MatchCounter::Finished(int generation, int matches, int end) {
  if (generation != m_generation) return;
  m_running = false;
  m_count = matches;
  m_end = end;
  Q_EMIT Counted(matches);
  if (m_pending) {
    m_pending = false;
    Extend();
  }
}
