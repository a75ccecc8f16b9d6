#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>

class ChildWindow;
class LogBookDocument;
class MergedTimelineWindow;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class RunFollower;
class TimeToolBar;

// The viewer's main window: documents in child windows, the commands in menus and toolbars, the
// status panes, and the delivery of reader events to the documents that still exist.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // Opens a path as a document; a path without ".klf" (a directory) opens the Open Log dialog
  // there. False when no document was opened.
  bool OpenPath(const QString& path);
  // Opens a KLF file as a new document in a new child window; null when it cannot be read.
  ChildWindow* OpenDocument(const QString& path);
  // Opens the logs at paths (KLF files, each read with the later files of its run) in one time
  // order in a new child window; paths that are no KLF log are named in a message. Null when
  // none could be opened.
  MergedTimelineWindow* OpenMergedTimeline(const QStringList& paths);
  // A further child window on the document.
  ChildWindow* NewWindow(LogBookDocument& document);
  // The active child window, or null.
  ChildWindow* ActiveChild() const;
  QMdiArea* MdiArea() const { return m_mdi; }
  // Carries out a command by id.
  void Trigger(int id);
  // Brings every action's enabled and checked state up to date.
  void UpdateCommands();
  QString LastLogPath() const;
  // Arrange Icons: moves the windows (minimised child windows) into rows from the lower left
  // corner of area, each row above the one before when the width is used up.
  static void LineUpFromBottomLeft(const QList<QWidget*>& windows, const QRect& area);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateCommands();
  // Lists the open windows at the end of the Window menu (the active one checked).
  void FillWindowList(QMenu& menu);
  void CreateToolBars();
  void CreateStatusBar();
  void OnActiveChildChanged();
  void UpdateStatus();
  void SetLastLogPath(const QString& path);
  void OpenLogDialogAt(const QString& path);
  void OpenRecentLog();
  void OpenSingleLogfile();
  void ToggleBar(QToolBar* bar, const char* setting);
  // The time toolbar takes a row of its own when the top toolbars do not fit in one.
  void ArrangeToolBarRows();
  void AddRecentFile(const QString& path);
  void FillRecentFiles();
  // Hands the document's files to the desktop's mail program.
  void SendDocument(LogBookDocument& document);
  void ArrangeIcons();
  void ShowAbout();
  void ShowHelp();
  void DocumentWindowClosed(LogBookDocument* document);

  QMdiArea* m_mdi;
  QHash<int, LogBookDocument*> m_documents;  // by store id
  QHash<const LogBookDocument*, int> m_windowCounts;
  int m_nextDocumentId = 1;
  QString m_lastLogPath;  // of this run
  QToolBar* m_mainBar = nullptr;
  QToolBar* m_levelBar = nullptr;
  TimeToolBar* m_timeBar = nullptr;
  std::array<QLabel*, 3> m_panes{};
  RunFollower* m_runFollower = nullptr;
  QLabel* m_note = nullptr;  // before the panes: the list's note, hidden while it has none
  QMenu* m_recentMenu = nullptr;
  QList<QAction*> m_noDocumentViewItems;
  QList<QAction*> m_windowListItems;  // the Window menu's list of the open windows
  ChildWindow* m_connectedChild = nullptr;
};
