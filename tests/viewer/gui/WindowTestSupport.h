#pragma once

#include <QAction>
#include <QTest>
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
