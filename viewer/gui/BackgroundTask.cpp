/*
 * Runs work on a second thread while a nested event loop keeps the calling window thread alive.
 * The two sides share only the atomics in Control: a timer copies done into the progress bar, and
 * the Cancel button sets cancel. The worker ends the loop with a queued quit, after which Run
 * joins it.
 */
#include "viewer/gui/BackgroundTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <thread>

namespace BackgroundTask {
namespace {

constexpr int kShowAfterMs = 400;
constexpr int kUpdateMs = 50;

// Holds back the user's input to everything but the progress dialog while the work runs.
class InputHold : public QObject {
 public:
  explicit InputHold(QWidget& allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
  ~InputHold() override { qApp->removeEventFilter(this); }

 protected:
  // Returning true drops the event before its receiver sees it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::Drop:
      case QEvent::Close: {
        // Input reaches the dialog's window first, then its widgets; shortcuts go to actions.
        if (auto* window = qobject_cast<QWindow*>(watched)) {
          // While the dialog has no native window, windowHandle() is null, so input to every
          // window is held back.
          return window != m_allowed.windowHandle();
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget == nullptr || (widget != &m_allowed && !m_allowed.isAncestorOf(widget));
      }
      default:
        return false;
    }
  }

 private:
  QWidget& m_allowed;
};

}  // namespace

bool Run(QWidget* parent, const QString& title, const QString& label, int total,
         const std::function<void(Control&)>& work) {
  Control control;
  QProgressDialog progress(label, QStringLiteral("Cancel"), 0, std::max(total, 0), parent);
  progress.setWindowTitle(title);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kShowAfterMs);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [&control] { control.cancel = true; });
  // Declared after progress, so the filter is removed before the dialog it refers to is destroyed.
  InputHold hold(progress);
  QEventLoop loop;
  QTimer update;
  QObject::connect(&update, &QTimer::timeout, [&] {
    // The bar stops one short of total: with total 100, a done of 100 or more shows 99.
    progress.setValue(total > 0 ? std::min(control.done.load(), total - 1) : 0);
  });
  update.start(kUpdateMs);
  progress.setValue(0);
  std::thread thread([&] {
    work(control);
    // Queued, so quit runs on the window thread inside exec(), even if work returns before exec()
    // has started.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The thread uses control and loop by reference, so it must have ended before they go out of
  // scope.
  thread.join();
  return !control.cancel;
}

}  // namespace BackgroundTask
