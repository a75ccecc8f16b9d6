#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class LogBookDocument;
class QLabel;
class QStatusBar;

// Follow Run: while on, every open document appends the next file of its run by itself, as soon
// as its last file is read to its end (what Append Log does on demand), checked twice a second.
// Off (the default) leaves that to Append Log. The mode is kept in the setting "FollowRun" and
// shown in a pane of the status bar.
class RunFollower : public QObject {
  Q_OBJECT
 public:
  using Documents = std::function<std::vector<LogBookDocument*>()>;

  // documents lists the open documents at each check; the pane is added to statusBar.
  RunFollower(QStatusBar& statusBar, Documents documents, QObject* parent = nullptr);

  bool IsOn() const { return m_timer.isActive(); }
  // Switches the mode and keeps it in the settings.
  void SetOn(bool on);
  // One check of every document (the timer's).
  void AppendNextFiles();

 private:
  void Show(bool on);

  Documents m_documents;
  QTimer m_timer;
  QLabel* m_pane;
};
