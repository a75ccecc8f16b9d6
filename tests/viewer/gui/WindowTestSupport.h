#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "support/TempDir.h"
#include "viewer/gui/MainWindow.h"

// A main window as a test drives it: its settings kept in dir, shown and active. Null when the
// window did not become active.
inline std::unique_ptr<MainWindow> StartMainWindow(const TempDir& dir) {
  qputenv("ORX_USER_SETTINGS_DIR", QByteArray::fromStdString(dir / "settings"));
  auto window = std::make_unique<MainWindow>();
  window->show();
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  return window;
}

// The action of a command.
inline QAction* Command(MainWindow& window, int id) {
  return window.findChild<QAction*>(QStringLiteral("cmd_%1").arg(id));
}

// Watches the event loop while a command runs on the window thread: whether an event posted
// before the command was handled before it returned, and the longest gap between the ticks of a
// 5 ms timer (written to the log; the test asserts nothing about it).
class LoopWatch {
 public:
  template <typename Command>
  bool AnsweredDuring(const char* what, Command&& command) {
    bool running = true;
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = running; });
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      longest = std::max(longest, clock.elapsed() - last);
      last = clock.elapsed();
    });
    probe.start(5);
    clock.start();
    command();
    longest = std::max(longest, clock.elapsed() - last);
    running = false;
    qInfo("%s: %lld ms, longest event-loop stall %lld ms", what,
          static_cast<long long>(clock.elapsed()), static_cast<long long>(longest));
    return answered;
  }
};
