// The viewer window on a big KLF file (the file bench_viewer writes): opens it in the real main
// window (offscreen unless a display is chosen), and prints the time until the first rows show,
// the time until every entry is indexed, the memory, and the longest stall of the window thread
// while opening, scrolling, changing the level filter, selecting what a text filter matches,
// finding through every row, exporting every row and following appended entries. A 5 ms
// timer probes the event loop: a stall is the longest gap between its ticks beyond 5 ms.
// Prints one line per figure; asserts nothing.
//
// Usage: bench_viewer_window <file.klf> [entries to append]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/store/KlfEncoding.h"
#include "viewer/core/CCLogFilter.h"
#include "viewer/gui/ChildWindow.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/ExportRunner.h"
#include "viewer/gui/FilterTreeView.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MainWindow.h"

namespace {

constexpr int kProbeMs = 5;

// The longest gap between ticks of a timer on the window thread, beyond its interval.
class StallProbe {
 public:
  StallProbe() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_longest = std::max(m_longest, now - m_last - qint64{kProbeMs} * 1000000);
      m_last = now;
    });
    m_timer.setTimerType(Qt::PreciseTimer);
    m_clock.start();
    m_timer.start(kProbeMs);
  }
  void Reset() {
    m_last = m_clock.nsecsElapsed();
    m_longest = 0;
  }
  double LongestMs() const { return static_cast<double>(m_longest) / 1e6; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

// Runs the event loop until done() holds or the time is up; false on time-out.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  RunUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// Anonymous resident memory of this process, bytes.
long AnonymousResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8) * 1024;
  }
  return 0;
}

// Appends count entries (modules 1 to 4, cases 3 to 5 of bench_viewer's file) in ten steps,
// one every 100 ms, as a writer would.
void AppendEntries(const std::string& path, int count) {
  for (int step = 0; step < 10; ++step) {
    std::string out;
    for (int i = step * count / 10; i < (step + 1) * count / 10; ++i) {
      AppendKlfRecord(out, {.level = 1,
                            .time = 1800000000,
                            .moduleIndex = 1 + i % 4,
                            .caseIndex = 3 + i % 3,
                            .text = "appended entry " + std::to_string(i)});
    }
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(out.data(), static_cast<long>(out.size()));
    RunFor(100);
  }
}

// Closes every message box the window shows ("No more logmessages found.") while it lives.
class MessageCloser {
 public:
  MessageCloser() {
    QObject::connect(&m_timer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    m_timer.start(50);
  }

 private:
  QTimer m_timer;
};

// Select Filter Result for a text filter, a Find through every row without a match and an
// Export of every row: the time each takes and the longest stall meanwhile.
void MeasureLongWork(MainWindow& window, ChildWindow& child, StallProbe& probe) {
  EntryListView& list = child.List();
  LogBookDocument& document = child.Document();
  auto owned = std::make_unique<CCLogFilterString>("needle");
  CCLogFilter* needle = owned.get();
  document.AddFilter(std::move(owned), document.Filters());
  child.Tree().SelectFilter(needle);
  const auto measure = [&](const char* what, const std::function<void()>& work) {
    RunFor(200);
    probe.Reset();
    QElapsedTimer clock;
    clock.start();
    work();
    RunFor(50);
    std::printf("%s	%.3f s	longest stall %.1f ms\n", what,
                static_cast<double>(clock.nsecsElapsed() - 50'000'000) / 1e9, probe.LongestMs());
  };
  measure("select filter result (text filter)", [&] { window.Trigger(Cmd::kSelectFilterResult); });
  std::printf("rows selected\t%lld\n", IntervalRowCount(list.SelectedIntervals()));
  LogBookSettings::SetText("FindString", QStringLiteral("no such text"));
  list.SelectOnly(0);
  {
    MessageCloser closer;
    measure("find next through every row", [&] { list.FindNext(true); });
  }
  QTemporaryDir out;
  const int rows = list.Model().rowCount();
  const long before = AnonymousResidentBytes();
  measure("export of every row (klf)", [&] {
    ExportRunner::Run(&list, document, list.ViewPort(), {{0, rows - 1}},
                      out.filePath(QStringLiteral("all.klf")));
  });
  std::printf("memory after the export\t%+.1f MB\n",
              static_cast<double>(AnonymousResidentBytes() - before) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: %s <file.klf> [entries to append]\n", argv[0]);
    return argc < 2 ? 2 : 0;
  }
  const std::string path = argv[1];
  const int append = argc > 2 ? std::atoi(argv[2]) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settings;  // the user's own settings stay untouched
  qputenv("ORX_USER_SETTINGS_DIR", settings.path().toUtf8());
  QApplication app(argc, argv);
  MainWindow window;
  window.resize(1280, 800);
  window.show();
  RunFor(200);
  StallProbe probe;
  const long memoryBefore = AnonymousResidentBytes();

  probe.Reset();
  QElapsedTimer clock;
  clock.start();
  ChildWindow* child = window.OpenDocument(QString::fromStdString(path));
  if (child == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  EntryListView& list = child->List();
  if (!RunUntil([&] { return list.Model().rowCount() > 0; }, 60000)) return 1;
  std::printf("first rows shown\t%.3f s\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
  // Indexed: the row count has stopped growing for 3 s.
  int rows = 0;
  qint64 lastGrowth = 0;
  RunUntil(
      [&] {
        if (list.Model().rowCount() != rows) {
          rows = list.Model().rowCount();
          lastGrowth = clock.nsecsElapsed();
        }
        return clock.nsecsElapsed() - lastGrowth > 3'000'000'000;
      },
      600000);
  std::printf("fully indexed\t%.3f s\t%d rows\n", static_cast<double>(lastGrowth) / 1e9, rows);
  std::printf("longest stall while opening\t%.1f ms\n", probe.LongestMs());
  const long memory = AnonymousResidentBytes() - memoryBefore;
  std::printf("memory\t%.1f MB\t%.1f bytes per entry\n", static_cast<double>(memory) / 1e6,
              static_cast<double>(memory) / rows);

  probe.Reset();
  QScrollBar* bar = list.verticalScrollBar();
  for (int step = 0; step <= 100; ++step) {
    bar->setValue(
        static_cast<int>(static_cast<long long>(bar->maximum()) * ((step * 37) % 101) / 100));
    RunFor(20);
  }
  std::printf("longest stall while scrolling\t%.1f ms\n", probe.LongestMs());

  probe.Reset();
  for (int id : {Cmd::kLevelInfo, Cmd::kLevelWarning, Cmd::kLevelError}) {
    for (int toggle = 0; toggle < 2; ++toggle) {
      window.Trigger(id);
      RunFor(200);
    }
  }
  std::printf("longest stall while changing the level filter\t%.1f ms\t%d rows after\n",
              probe.LongestMs(), list.Model().rowCount());

  MeasureLongWork(window, *child, probe);

  probe.Reset();
  clock.restart();
  AppendEntries(path, append);
  const bool followed = RunUntil([&] { return list.Model().rowCount() >= rows + append; }, 60000);
  std::printf("following %d appended entries\t%s after %.3f s\tlongest stall %.1f ms\n", append,
              followed ? "all shown" : "NOT all shown",
              static_cast<double>(clock.nsecsElapsed()) / 1e9, probe.LongestMs());
  return followed ? 0 : 1;
}
