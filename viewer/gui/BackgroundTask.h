#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

// Long work of a window (finding, selecting, exporting) run on a thread of its own while the
// window's event loop keeps running: paint, timers and the readers' events go on. A progress
// dialog with Cancel shows when the work takes longer than a moment; meanwhile the user's input
// to every other window is held back, as a modal dialog would, so that nothing the work reads is
// closed or changed under it.
namespace BackgroundTask {

// What the work and the window share: the work adds to done and polls cancel.
struct Control {
  std::atomic<bool> cancel{false};
  std::atomic<int> done{0};
};

// Runs work(control) on a new thread and returns when it has returned. title and label name the
// work in the progress dialog, whose bar goes from 0 to total (0: a busy bar). Must be called on
// the window thread; work must not touch widgets. Returns false when the user cancelled (the
// work should stop soon after control.cancel is set).
bool Run(QWidget* parent, const QString& title, const QString& label, int total,
         const std::function<void(Control&)>& work);

}  // namespace BackgroundTask
