/*
 * Runs a timer that asks the open documents to append their next files. The timer's state is the
 * mode itself; Show keeps the status bar pane in step with it.
 */
#include "viewer/gui/RunFollower.h"

#include <QLabel>
#include <QStatusBar>

#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"

namespace {
constexpr int kCheckPeriodMs = 500;  // the readers' poll period
}

RunFollower::RunFollower(QStatusBar& statusBar, Documents documents, QObject* parent)
    : QObject(parent), m_documents(std::move(documents)), m_pane(new QLabel) {
  m_pane->setObjectName(QStringLiteral("paneFollowRun"));
  statusBar.addPermanentWidget(m_pane);
  m_timer.setInterval(kCheckPeriodMs);
  connect(&m_timer, &QTimer::timeout, this, &RunFollower::AppendNextFiles);
  // Show rather than SetOn, as the mode just read need not be written back.
  Show(LogBookSettings::Number("FollowRun", 0) != 0);
}

void RunFollower::SetOn(bool on) {
  LogBookSettings::SetNumber("FollowRun", on ? 1 : 0);
  Show(on);
}

void RunFollower::Show(bool on) {
  if (on) {
    m_timer.start();
  } else {
    m_timer.stop();
  }
  m_pane->setText(on ? QStringLiteral("Follow Run") : QString());
  m_pane->setVisible(on);
}

void RunFollower::AppendNextFiles() {
  // The list is fetched anew at each check, so documents opened or closed in between are taken
  // into account.
  for (LogBookDocument* document : m_documents()) document->AppendNextLog();
}
