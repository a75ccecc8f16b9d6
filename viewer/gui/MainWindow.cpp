/*
 * Runs the viewer's frame. Each entry of the command table becomes an action whose number goes to
 * Trigger, which carries it out or hands it to the active child window. m_documents finds an open
 * document by its store id, and m_windowCounts counts the windows on it, so that a document lives
 * until its last window closes. Reader events arrive as LogEvents and are led to their document by
 * id. UpdateCommands and UpdateStatus work out menus, bars and panes afresh from the active window
 * instead of tracking single changes.
 */
#include "viewer/gui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>
#include <memory>

#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/KlfFileStart.h"
#include "viewer/gui/ChildWindow.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/FilterTreeView.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MailSender.h"
#include "viewer/gui/MergedTimelineModel.h"
#include "viewer/gui/MergedTimelineWindow.h"
#include "viewer/gui/OpenLogDialog.h"
#include "viewer/gui/OptionsDialog.h"
#include "viewer/gui/RunFollower.h"
#include "viewer/gui/TimeToolBar.h"

namespace {

constexpr int kRecentFiles = 4;
constexpr const char* kVersion = "2.6.10.0";
constexpr const char* kWebLink = "https://orxlog.example.org/";
constexpr const char* kMailLink = "orxlog@example.org";
// Minimum widths in pixels, indexed in step with m_panes: a further pane needs a further entry
// here, or CreateStatusBar reads past the end.
constexpr int kPaneWidths[] = {100, 200, 220};

// Finds an action by the object name CreateCommands gave it. A number missing from the command
// table gives null, and callers use the result unchecked, so the toolbar lists may hold only
// numbers from that table.
QAction* Action(const QWidget* window, int id) {
  return window->findChild<QAction*>(QStringLiteral("cmd_%1").arg(id));
}

// Icons of the desktop's theme for the toolbar; the bar shows the text where there is none.
QString ThemeIcon(int id) {
  switch (id) {
    case Cmd::kOpenLog:
      return QStringLiteral("document-open");
    case Cmd::kOpenRecentLog:
      return QStringLiteral("document-open-recent");
    case Cmd::kAppendLog:
      return QStringLiteral("list-add");
    case Cmd::kOpenFilterset:
      return QStringLiteral("folder-open");
    case Cmd::kOpenRecentFilterset:
      return QStringLiteral("view-refresh");
    case Cmd::kSaveFilterset:
      return QStringLiteral("document-save");
    case Cmd::kCut:
      return QStringLiteral("edit-cut");
    case Cmd::kCopy:
      return QStringLiteral("edit-copy");
    case Cmd::kPasteAsChild:
      return QStringLiteral("edit-paste");
    case Cmd::kDetail:
      return QStringLiteral("document-properties");
    case Cmd::kFind:
      return QStringLiteral("edit-find");
    case Cmd::kFindPrevious:
      return QStringLiteral("go-up");
    case Cmd::kFindNext:
      return QStringLiteral("go-down");
    case Cmd::kNewWindow:
      return QStringLiteral("window-new");
    case Cmd::kAutoScrolling:
      return QStringLiteral("go-bottom");
    case Cmd::kHelpTopics:
      return QStringLiteral("help-browser");
    case Cmd::kContextHelp:
      return QStringLiteral("dialog-question");
    default:
      return {};
  }
}

QIcon CommandIcon(int id) {
  switch (id) {
    case Cmd::kLevelInfo:
      return LevelImages::LevelIcon(1);
    case Cmd::kLevelWarning:
      return LevelImages::LevelIcon(2);
    case Cmd::kLevelError:
      return LevelImages::LevelIcon(4);
    case Cmd::kLevelAlarm:
      return LevelImages::LevelIcon(8);
    default: {
      const QString name = ThemeIcon(id);
      if (name.isEmpty()) return {};
      QIcon icon = QIcon::fromTheme(name);
      // A theme may carry an icon only in its symbolic form, so "go-up" is tried again as
      // "go-up-symbolic". If that fails too, the icon is null and the toolbar shows text.
      return icon.isNull() ? QIcon::fromTheme(name + QStringLiteral("-symbolic")) : icon;
    }
  }
}

// Lists the commands Trigger carries out itself. UpdateCommands enables them by the table's
// withoutDocument flag and asks the child window about the others. A case added to Trigger belongs
// here too, otherwise the child is asked about a command that never reaches it.
bool IsWindowCommand(int id) {
  switch (id) {
    case Cmd::kOpenLog:
    case Cmd::kOpenRecentLog:
    case Cmd::kOpenSingleLogfile:
    case Cmd::kOpenMergedTimeline:
    case Cmd::kClose:
    case Cmd::kExit:
    case Cmd::kMainToolbar:
    case Cmd::kLevelToolbar:
    case Cmd::kTimeToolbar:
    case Cmd::kStatusBar:
    case Cmd::kFollowRun:
    case Cmd::kOptions:
    case Cmd::kNewWindow:
    case Cmd::kSend:
    case Cmd::kSplit:
    case Cmd::kCascade:
    case Cmd::kTile:
    case Cmd::kArrangeIcons:
    case Cmd::kNextPane:
    case Cmd::kPreviousPane:
    case Cmd::kHelpTopics:
    case Cmd::kContextHelp:
    case Cmd::kAbout:
      return true;
    default:
      return false;
  }
}

}  // namespace

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("OrxLogBook"));
  setWindowIcon(LevelImages::ProgramIcon());
  setAcceptDrops(true);
  m_mdi = new QMdiArea;
  m_mdi->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::OnActiveChildChanged);
  // The order counts: CreateToolBars looks up the actions made here by name, and the
  // UpdateCommands call at the end reads the bars and the run follower.
  CreateCommands();
  CreateToolBars();
  CreateStatusBar();
  // Copy follows the pane that has the focus.
  connect(qApp, &QApplication::focusChanged, this, &MainWindow::UpdateCommands);
  resize(1400, 820);
  UpdateCommands();
}

MainWindow::~MainWindow() {
  // Stores stop their readers before this window can no longer take their events.
  for (QMdiSubWindow* window : m_mdi->findChildren<QMdiSubWindow*>()) {
    // Taken off first, so that events sent while the window is torn down no longer reach
    // eventFilter, which reads the child and its document.
    window->removeEventFilter(this);
    delete window;
  }
  // Documents go after the windows that refer to them. Those whose last window has reported Closed
  // have already left the map and are not deleted twice.
  qDeleteAll(m_documents);
  m_documents.clear();
}

bool MainWindow::OpenPath(const QString& path) {
  // The text of the path alone decides: with ".klf" in it, it is opened as a log. Anything else is
  // taken for a log directory, remembered and shown in the dialog; that dialog is answered later,
  // so the result is false even if a log is opened from it.
  if (path.contains(QLatin1String(".klf"))) return OpenDocument(path) != nullptr;
  SetLastLogPath(path);
  OpenLogDialogAt(path);
  return false;
}

ChildWindow* MainWindow::OpenDocument(const QString& path) {
  // A file still being created (empty, or part of the first line) may become a log.
  if (QFileInfo(path).isReadable() &&
      CheckKlfFileStart(path.toStdString()) == KlfFileStart::kNotKlf) {
    QMessageBox::warning(this, QStringLiteral("OrxLogBook"),
                         QStringLiteral("Not a KLF log file:\n%1").arg(path));
    return nullptr;
  }
  // Numbers rise and are not given out again, so a late event of a closed store cannot reach a
  // newer document.
  const int id = m_nextDocumentId++;
  auto* document = new LogBookDocument(id, this, this);
  // Connected before OpenLogFile, because LogPathFound is emitted inside that call.
  connect(document, &LogBookDocument::LogPathFound, this, &MainWindow::SetLastLogPath);
  // An unreadable file skips the format check above and is refused here, with the message that
  // fits it.
  if (!document->OpenLogFile(path)) {
    delete document;
    QMessageBox::warning(this, QStringLiteral("OrxLogBook"),
                         QStringLiteral("Failed to open document.\n%1").arg(path));
    return nullptr;
  }
  // Registered before control returns to the event loop, so events posted by the readers since the
  // opening still find the document.
  m_documents.insert(id, document);
  AddRecentFile(path);
  return NewWindow(*document);
}

ChildWindow* MainWindow::NewWindow(LogBookDocument& document) {
  auto* child = new ChildWindow(document);
  QMdiSubWindow* window = m_mdi->addSubWindow(child);
  // Without this attribute a closed subwindow would only be hidden and would stay in the area's
  // list.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(document.Title());
  window->setWindowIcon(LevelImages::ProgramIcon());
  // Lets eventFilter see the close request before the subwindow handles it, while it can still be
  // refused.
  window->installEventFilter(this);
  connect(&document, &LogBookDocument::TitleChanged, window, &QMdiSubWindow::setWindowTitle);
  // Paired with DocumentWindowClosed, which takes the count down when the child reports Closed. A
  // second window on the same document raises it to 2, and the document then survives the first
  // close.
  ++m_windowCounts[&document];
  connect(child, &ChildWindow::Closed, this, &MainWindow::DocumentWindowClosed);
  connect(&child->List(), &EntryListView::StateChanged, this, [this, child] {
    // The panes and menus show the active window only; changes in a list behind it must not
    // overwrite them.
    if (child == ActiveChild()) {
      UpdateStatus();
      UpdateCommands();
    }
  });
  connect(&child->Tree(), &QTreeWidget::currentItemChanged, this, &MainWindow::UpdateCommands);
  // Takes effect when the window leaves its maximised state: this is the size it returns to.
  window->resize(m_mdi->size() * 0.9);
  window->showMaximized();
  m_mdi->setActiveSubWindow(window);
  OnActiveChildChanged();
  return child;
}

ChildWindow* MainWindow::ActiveChild() const {
  QMdiSubWindow* window = m_mdi->activeSubWindow();
  if (window == nullptr && !m_mdi->subWindowList().isEmpty()) {
    // Qt reports no active subwindow while a widget outside the area is the active window. The
    // list is in creation order, so the newest window then stands in and commands keep a target.
    window = m_mdi->subWindowList().constLast();
  }
  // Null also when the window holds something other than a ChildWindow; callers then treat it as
  // having no document.
  return window != nullptr ? qobject_cast<ChildWindow*>(window->widget()) : nullptr;
}

void MainWindow::Trigger(int id) {
  ChildWindow* child = ActiveChild();
  switch (id) {
    case Cmd::kOpenLog:
      OpenLogDialogAt(LastLogPath());
      break;
    case Cmd::kOpenRecentLog:
      OpenRecentLog();
      break;
    case Cmd::kOpenSingleLogfile:
      OpenSingleLogfile();
      break;
    case Cmd::kOpenMergedTimeline: {
      const QStringList paths =
          QFileDialog::getOpenFileNames(this, QStringLiteral("Open Merged Timeline"), LastLogPath(),
                                        QStringLiteral("Log Files (*.klf);;All Files (*)"));
      if (!paths.isEmpty()) OpenMergedTimeline(paths);
      break;
    }
    case Cmd::kClose:
      if (m_mdi->activeSubWindow() != nullptr) m_mdi->activeSubWindow()->close();
      break;
    case Cmd::kExit:
      // Goes through closeEvent, so a window that refuses to close also stops the exit.
      close();
      break;
    case Cmd::kMainToolbar:
      m_mainBar->setVisible(!m_mainBar->isVisible());
      break;
    case Cmd::kLevelToolbar:
      ToggleBar(m_levelBar, "ShowToolBarLogLevelFilter");
      break;
    case Cmd::kTimeToolbar:
      ToggleBar(m_timeBar, "ShowToolBarTimeFilter");
      break;
    case Cmd::kStatusBar:
      statusBar()->setVisible(!statusBar()->isVisible());
      break;
    case Cmd::kFollowRun:
      m_runFollower->SetOn(!m_runFollower->IsOn());
      UpdateCommands();
      break;
    case Cmd::kOptions: {
      OptionsDialog dialog(this);
      // UpdateTitle reads the title settings anew, so a change made in the dialog shows at once in
      // the active document's windows.
      if (dialog.exec() == QDialog::Accepted && child != nullptr) child->Document().UpdateTitle();
      break;
    }
    case Cmd::kNewWindow:
      if (child != nullptr) NewWindow(child->Document());
      break;
    case Cmd::kSend:
      if (child != nullptr) SendDocument(child->Document());
      break;
    case Cmd::kSplit:
      if (child != nullptr) child->StartSplit();
      break;
    case Cmd::kCascade:
      m_mdi->cascadeSubWindows();
      break;
    case Cmd::kTile:
      m_mdi->tileSubWindows();
      break;
    case Cmd::kArrangeIcons:
      ArrangeIcons();
      break;
    // Next and previous come to the same here, since FocusOtherPane takes no direction.
    case Cmd::kNextPane:
    case Cmd::kPreviousPane:
      if (child != nullptr) child->FocusOtherPane();
      break;
    case Cmd::kHelpTopics:
      ShowHelp();
      break;
    case Cmd::kContextHelp:
      QWhatsThis::enterWhatsThisMode();
      break;
    case Cmd::kAbout:
      ShowAbout();
      break;
    default:
      // Commands not listed above belong to the child window; without one they do nothing.
      if (child != nullptr) child->Command(id);
      break;
  }
  // Qt has already flipped the mark of a checkable action by the time it triggers. This sets it
  // back to the real state, which matters when a command was refused or changed nothing.
  UpdateCommands();
}

// Recomputes text, mark, availability and visibility of the commands, then of the menus that hold
// them. It runs after each command, on focus changes and on changes in the active list, so it must
// not itself start a command.
void MainWindow::UpdateCommands() {
  ChildWindow* child = ActiveChild();
  const bool hasDocument = child != nullptr;
  const QString selectedTime = hasDocument ? child->List().SelectedTimeText() : QString();
  for (const CommandInfo& command : Commands()) {
    QAction* action = Action(this, command.id);
    if (command.id == Cmd::kSetBegin || command.id == Cmd::kSetEnd) {
      // The bound commands name the time they would take.
      const QString text = command.id == Cmd::kSetBegin ? QStringLiteral("Set Begin To ")
                                                        : QStringLiteral("Set End To ");
      // Menus show what follows a tab in the shortcut column, so the time stands at the right.
      // Without a selected time the table's own text comes back.
      action->setText(selectedTime.isEmpty() ? QString::fromLatin1(command.text)
                                             : text + QLatin1Char('\t') + selectedTime);
    }
    bool enabled = true;
    bool checked = false;
    if (command.id == Cmd::kMainToolbar) {
      checked = m_mainBar && m_mainBar->isVisible();
    } else if (command.id == Cmd::kLevelToolbar) {
      checked = m_levelBar && m_levelBar->isVisible();
    } else if (command.id == Cmd::kTimeToolbar) {
      checked = m_timeBar && m_timeBar->isVisible();
    } else if (command.id == Cmd::kStatusBar) {
      checked = statusBar()->isVisible();
    } else if (command.id == Cmd::kFollowRun) {
      checked = m_runFollower != nullptr && m_runFollower->IsOn();
    } else if (IsWindowCommand(command.id)) {
      enabled = command.withoutDocument || hasDocument;
    } else {
      // The order of the operands counts: without a child nothing is asked, and enabled is read
      // last, after CommandState has had its chance to change it.
      enabled = hasDocument && child->CommandState(command.id, enabled, checked) && enabled;
    }
    action->setEnabled(enabled);
    // setChecked does not emit triggered, so the command is not run again from here.
    if (action->isCheckable()) action->setChecked(checked);
    action->setVisible(command.withoutDocument || hasDocument);
  }
  for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    // These object names come from menuFor in CreateCommands, which strips the ampersands from the
    // menu titles.
    const bool always = menu->objectName() == QLatin1String("menu_File") ||
                        menu->objectName() == QLatin1String("menu_View") ||
                        menu->objectName() == QLatin1String("menu_Help");
    menu->menuAction()->setVisible(always || hasDocument);
    // A submenu shows while one of its commands does ("Save As / Export" only with a document).
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
      // Filled only when it opens, so before that it has no visible entry and the test below would
      // hide it for good.
      if (submenu == m_recentMenu) continue;
      const QList<QAction*> actions = submenu->actions();
      // Relies on the action visibility set in the loop above, so it has to come after it.
      submenu->menuAction()->setVisible(
          std::any_of(actions.begin(), actions.end(),
                      [](const QAction* action) { return action->isVisible(); }));
    }
  }
  // The view menu without a document holds the frame's own arrangement commands; with nothing
  // to split or arrange they stay disabled.
  for (QAction* action : m_noDocumentViewItems) action->setVisible(!hasDocument);
  if (m_timeBar != nullptr) m_timeBar->ShowList(hasDocument ? &child->List() : nullptr);
}

QString MainWindow::LastLogPath() const {
  // The path of this session goes before the stored one, which serves only until a path has been
  // set.
  return m_lastLogPath.isEmpty() ? LogBookSettings::LastLogPath() : m_lastLogPath;
}

bool MainWindow::event(QEvent* event) {
  // The type test is what makes the cast below valid: only LogEvents carry this registered type.
  if (event->type() != LogEvent::EventType()) return QMainWindow::event(event);
  const auto& logEvent = static_cast<const LogEvent&>(*event);
  // Events of a document that has closed meanwhile find no document and are dropped.
  if (LogBookDocument* document = m_documents.value(logEvent.storeId)) {
    try {
      document->HandleEvent(logEvent);
    } catch (...) {
      // A fault while showing an event must not end the viewer.
    }
  }
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  if (window != nullptr && event->type() == QEvent::Close) {
    auto* child = qobject_cast<ChildWindow*>(window->widget());
    // Asks only when this is the document's last window; with a count of 2 the filter set stays
    // open in the other one and nothing can be lost.
    if (child != nullptr && m_windowCounts.value(&child->Document()) == 1 &&
        !child->Tree().ConfirmClose()) {
      // An ignored event makes the subwindow's close() return false, which closeEvent relies on.
      // Returning true keeps the subwindow from handling the event and closing after all.
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The list is a copy, so windows may leave the area while it is walked. The first refusal ends
  // the exit; windows before it are closed by then, those after it stay open.
  for (QMdiSubWindow* window : m_mdi->subWindowList()) {
    if (!window->close()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    // Links that are not local files are skipped. Each dropped path is handled by itself, so a
    // directory among them opens the dialog.
    if (url.isLocalFile()) OpenPath(url.toLocalFile());
  }
}

void MainWindow::CreateCommands() {
  QHash<QString, QMenu*> menus;
  // Returns the menu for a path such as "&File|Sub", making the missing levels on the way. The
  // keys are "&File" and "&File/Sub", so equal titles under different parents stay apart; the
  // object names drop the ampersand, as in "menu_File".
  const auto menuFor = [this, &menus](const QString& path) {
    QMenu* parent = nullptr;
    QString sofar;
    for (const QString& part : path.split(QLatin1Char('|'))) {
      sofar += (sofar.isEmpty() ? QString() : QStringLiteral("/")) + part;
      if (!menus.contains(sofar)) {
        QMenu* menu = parent ? parent->addMenu(part) : menuBar()->addMenu(part);
        menu->setObjectName(QStringLiteral("menu_") + QString(sofar).remove(QLatin1Char('&')));
        menus.insert(sofar, menu);
      }
      parent = menus.value(sofar);
    }
    return parent;
  };
  for (const CommandInfo& command : Commands()) {
    const QString text = QString::fromLatin1(command.text);
    auto* action = new QAction(CommandIcon(command.id), text, this);
    action->setObjectName(QStringLiteral("cmd_%1").arg(command.id));
    action->setCheckable(command.checkable);
    // The toolbar's text is the part before the tab without the ampersand: "&Find\tX" gives
    // "Find".
    action->setIconText(text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    QList<QKeySequence> keys;
    // Several shortcuts are separated by semicolons. SkipEmptyParts makes an empty entry give no
    // shortcut instead of an empty one.
    for (const QString& key :
         QString::fromLatin1(command.keys).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      keys << QKeySequence(key);
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { Trigger(id); });
    // The window holds the action as well, so the shortcut of a command that stands in no menu
    // still works.
    addAction(action);
    if (*command.menu != '\0') menuFor(QString::fromLatin1(command.menu))->addAction(action);
    // Places the recent files directly behind Properties, so their position follows from the order
    // of the table.
    if (id == Cmd::kProperties) {
      m_recentMenu = menuFor(QStringLiteral("&File"))->addMenu(QStringLiteral("Recent File"));
      m_recentMenu->setObjectName(QStringLiteral("cmd_57616"));
      connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::FillRecentFiles);
    }
  }
  QMenu* windows = menuFor(QStringLiteral("&Window"));
  // The window list is rebuilt each time the menu opens and needs no upkeep when windows come, go
  // or change title.
  connect(windows, &QMenu::aboutToShow, this, [this, windows] { FillWindowList(*windows); });
  QMenu* view = menuFor(QStringLiteral("&View"));
  m_noDocumentViewItems << view->addAction(QStringLiteral("S&plit"));
  QMenu* arrange = view->addMenu(QStringLiteral("Arrange &Icons"));
  arrange->addAction(QStringLiteral("By &Name"))->setEnabled(false);
  arrange->addAction(QStringLiteral("&Auto Arrange"))->setEnabled(false);
  m_noDocumentViewItems << arrange->menuAction()
                        << view->addAction(QStringLiteral("Lin&e up Icons"));
  // UpdateCommands changes only the visibility of these items, so they stay disabled from here on.
  for (QAction* action : m_noDocumentViewItems) action->setEnabled(false);
  // CommandIcon has no picture for these two, so the toolbar shows a short text. The loop above
  // must have run, since the actions are looked up by name.
  Action(this, Cmd::kLevelOr)->setIconText(QStringLiteral("OR"));
  Action(this, Cmd::kLevelExact)->setIconText(QStringLiteral("="));
}

void MainWindow::CreateToolBars() {
  const auto fill = [this](QToolBar* bar, std::span<const int> ids) {
    for (int id : ids) {
      // A 0 in the command list marks a separator.
      if (id == 0) {
        bar->addSeparator();
      } else {
        bar->addAction(Action(this, id));
      }
    }
  };
  m_mainBar = addToolBar(QStringLiteral("Main Toolbar"));
  m_mainBar->setObjectName(QStringLiteral("mainToolbar"));
  fill(m_mainBar, MainToolbarCommands());
  m_levelBar = addToolBar(QStringLiteral("Loglevel Filter Toolbar"));
  m_levelBar->setObjectName(QStringLiteral("levelToolbar"));
  fill(m_levelBar, LevelToolbarCommands());
  m_timeBar = new TimeToolBar(this);
  addToolBar(Qt::TopToolBarArea, m_timeBar);
  // Shown unless ToggleBar has stored 0; the setting names must match those Trigger passes to it.
  m_levelBar->setVisible(LogBookSettings::Number("ShowToolBarLogLevelFilter", 1) != 0);
  m_timeBar->setVisible(LogBookSettings::Number("ShowToolBarTimeFilter", 1) != 0);
}

void MainWindow::CreateStatusBar() {
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    m_panes[i] = new QLabel;
    m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i + 1));
    m_panes[i]->setMinimumWidth(kPaneWidths[i]);
    // Permanent widgets stay in view while showMessage displays a passing text such as "Ready".
    statusBar()->addPermanentWidget(m_panes[i]);
  }
  m_note = new QLabel;
  m_note->setObjectName(QStringLiteral("paneNote"));
  statusBar()->addPermanentWidget(m_note);
  m_runFollower = new RunFollower(
      *statusBar(),
      [this] { return std::vector<LogBookDocument*>(m_documents.begin(), m_documents.end()); },
      this);
  statusBar()->showMessage(QStringLiteral("Ready"));
}

void MainWindow::OnActiveChildChanged() {
  UpdateStatus();
  UpdateCommands();
}

void MainWindow::UpdateStatus() {
  ChildWindow* child = ActiveChild();
  const QStringList texts = child != nullptr ? child->List().StatusTexts() : QStringList();
  for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
    // A pane without a text is cleared, so nothing of the previously active window remains.
    m_panes[static_cast<std::size_t>(i)]->setText(i < texts.size() ? texts[i] : QString());
  }
  // The fourth text goes to the note, which is hidden while empty and then takes no room.
  m_note->setText(texts.size() > 3 ? texts[3] : QString());
  m_note->setVisible(!m_note->text().isEmpty());
}

void MainWindow::SetLastLogPath(const QString& path) {
  m_lastLogPath = path;
  LogBookSettings::SetText("LastLogPath", path);
}

void MainWindow::OpenLogDialogAt(const QString& path) {
  auto* dialog = new OpenLogDialog(path, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    if (dialog->SelectedFile().isEmpty()) return;
    OpenDocument(dialog->SelectedFile());
    // Set after the opening, so the dialog's directory prevails over the channel directory that
    // LogPathFound may have set inside OpenDocument.
    SetLastLogPath(dialog->Directory());
  });
  // open() returns at once, so the dialog lives on the heap and deletes itself when closed; the
  // accepted handler does the rest.
  dialog->open();
}

void MainWindow::OpenRecentLog() {
  const QString directory = LastLogPath();
  const std::string latest = CCLogStore::FindLatestLog(directory.toStdString());
  if (latest.empty()) return;
  // Keeps the directory for this session without writing the setting. If the log lies in a run
  // directory, LogPathFound replaces both during the opening.
  m_lastLogPath = directory;
  OpenDocument(QString::fromStdString(latest));
}

MergedTimelineWindow* MainWindow::OpenMergedTimeline(const QStringList& paths) {
  auto timeline = std::make_unique<MergedTimelineWindow>();
  QStringList refused;
  // Cancelled: no window.
  if (!timeline->AddLogs(this, paths, refused)) return nullptr;
  // Refused files are named in one message, and the others are shown all the same.
  if (!refused.isEmpty()) {
    QMessageBox::warning(this, QStringLiteral("OrxLogBook"),
                         QStringLiteral("Not a KLF log file:\n%1").arg(refused.join('\n')));
  }
  // Nothing usable was left, so the unique_ptr disposes of the window that was never shown.
  if (timeline->Model().LogCount() == 0) return nullptr;
  // The subwindow takes over the timeline as its child. No return may come between here and
  // release(), or the unique_ptr would delete the content of an open window.
  QMdiSubWindow* window = m_mdi->addSubWindow(timeline.get());
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(timeline->Title());
  window->setWindowIcon(LevelImages::ProgramIcon());
  window->resize(m_mdi->size() * 0.9);
  window->showMaximized();
  return timeline.release();
}

void MainWindow::OpenSingleLogfile() {
  const QString path = QFileDialog::getOpenFileName(
      this, {}, LastLogPath(), QStringLiteral("Log Files (*.klf);;All Files (*)"));
  if (!path.isEmpty()) OpenDocument(path);
}

void MainWindow::ToggleBar(QToolBar* bar, const char* setting) {
  const bool show = !bar->isVisible();
  if (show) {
    // Docked again behind the main toolbar: the top bars after it are added again in their
    // order (main, level, time), this one among them.
    bool behind = false;
    for (QToolBar* top : std::initializer_list<QToolBar*>{m_levelBar, m_timeBar}) {
      // Showing the level bar adds it again and then the time bar, if that is docked at the top;
      // showing the time bar adds only itself.
      behind = behind || top == bar;
      if (behind && (top == bar || toolBarArea(top) == Qt::TopToolBarArea)) {
        addToolBar(Qt::TopToolBarArea, top);
      }
    }
  }
  bar->setVisible(show);
  LogBookSettings::SetNumber(setting, show ? 1 : 0);
  ArrangeToolBarRows();
}

// Gives the time bar a row of its own when the top bars do not fit side by side. With widths of
// 600, 300 and 450 they need 1350: a window 1400 wide keeps one row, one 1300 wide gets the break.
void MainWindow::ArrangeToolBarRows() {
  if (toolBarArea(m_timeBar) != Qt::TopToolBarArea) return;
  int needed = 0;
  for (QToolBar* bar : std::initializer_list<QToolBar*>{m_mainBar, m_levelBar, m_timeBar}) {
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // main window is not yet shown.
    if (!bar->isHidden() && toolBarArea(bar) == Qt::TopToolBarArea)
      needed += bar->sizeHint().width();
  }
  const bool ownRow = !m_timeBar->isHidden() && needed > width();
  // The break is changed only when its state differs, so the steady stream of resize events does
  // not rebuild the layout each time.
  if (ownRow && !toolBarBreak(m_timeBar)) insertToolBarBreak(m_timeBar);
  if (!ownRow && toolBarBreak(m_timeBar)) removeToolBarBreak(m_timeBar);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ArrangeToolBarRows();
}

// Puts the path first, drops its older entry and moves the others down. With A, B, C, D stored,
// opening C gives C, A, B, D, and opening E gives E, A, B, C.
void MainWindow::AddRecentFile(const QString& path) {
  QStringList files;
  files << path;
  for (int i = 1; i <= kRecentFiles; ++i) {
    const QString file = LogBookSettings::Text(("RecentFile" + std::to_string(i)).c_str());
    if (!file.isEmpty() && !files.contains(file)) files << file;
  }
  // Writing starts only after the stored entries have been read, as an early write would replace
  // entries still to be read.
  for (int i = 0; i < kRecentFiles && i < files.size(); ++i) {
    LogBookSettings::SetText(("RecentFile" + std::to_string(i + 1)).c_str(), files[i]);
  }
}

void MainWindow::FillRecentFiles() {
  m_recentMenu->clear();
  for (int i = 1; i <= kRecentFiles; ++i) {
    const QString file = LogBookSettings::Text(("RecentFile" + std::to_string(i)).c_str());
    if (file.isEmpty()) continue;
    m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i).arg(file), this,
                            [this, file] { OpenPath(file); });
  }
}

void MainWindow::FillWindowList(QMenu& menu) {
  // Only the entries added by the last call are removed; the menu's own commands stay.
  for (QAction* action : m_windowListItems) {
    menu.removeAction(action);
    delete action;
  }
  m_windowListItems.clear();
  const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
  if (windows.isEmpty()) return;
  m_windowListItems << menu.addSeparator();
  for (qsizetype i = 0; i < windows.size(); ++i) {
    // The window may be gone by the time its entry is triggered; the QPointer is then null and the
    // click does nothing.
    QPointer<QMdiSubWindow> window = windows[i];
    QString title = window->windowTitle();
    // A single ampersand would be taken as a mnemonic mark and vanish; doubled, it is shown as
    // one.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
    action->setObjectName(QStringLiteral("window_%1").arg(i + 1));
    action->setCheckable(true);
    action->setChecked(window == m_mdi->activeSubWindow());
    connect(action, &QAction::triggered, m_mdi, [this, window] {
      if (window != nullptr) m_mdi->setActiveSubWindow(window);
    });
    m_windowListItems << action;
  }
}

void MainWindow::SendDocument(LogBookDocument& document) {
  QStringList files;
  for (const CCLogEntryStore* file : document.Store().Files()) {
    files << QString::fromStdString(file->Path());
  }
  // UpdateTitle ends the title with a space, which is cut off for the subject.
  if (!MailSender::Send(document.Title().trimmed(), files)) {
    QMessageBox::warning(this, QStringLiteral("OrxLogBook"),
                         QStringLiteral("No mail program could be started."));
  }
}

void MainWindow::ArrangeIcons() {
  QList<QWidget*> minimised;
  // Creation order gives the minimised windows the same sequence each time, whichever was active
  // last.
  for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
    if (window->isMinimized()) minimised << window;
  }
  LineUpFromBottomLeft(minimised, m_mdi->viewport()->rect());
}

// Fills rows from the bottom left to the right and then upwards. With an area 500 wide and three
// windows of 200, two stand at 0 and 200; the third would end at 600 and starts a new row above
// them.
void MainWindow::LineUpFromBottomLeft(const QList<QWidget*>& windows, const QRect& area) {
  // QRect's bottom and right lie one pixel inside the edge, hence the added 1 here and in the
  // width test.
  QPoint place = area.bottomLeft() + QPoint(0, 1);
  int rowHeight = 0;
  for (QWidget* window : windows) {
    const QSize size = window->size();
    // The first window of a row is placed even if it is wider than the area; wrapping it would
    // only leave an empty row.
    if (place.x() > area.left() && place.x() + size.width() > area.right() + 1) {
      place = QPoint(area.left(), place.y() - rowHeight);
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, size.height());
    // Windows of one row share their lower edge, and the tallest decides how far up the next row
    // begins.
    window->move(place.x(), place.y() - size.height());
    place.rx() += size.width();
  }
}

void MainWindow::ShowAbout() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About OrxLogBook"),
                  QStringLiteral("<b>OrxLogBook</b><br>Version %1<br>The log viewer of OrxLog.<br>"
                                 "<a href=\"%2\">%2</a><br><a href=\"mailto:%3\">%3</a>")
                      .arg(QString::fromLatin1(kVersion), QString::fromLatin1(kWebLink),
                           QString::fromLatin1(kMailLink)),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::RichText);
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);  // the links open when clicked
  box.exec();
}

void MainWindow::ShowHelp() {
  // Installed as <prefix>/bin/orxlogbook and <prefix>/ORX_HELP_FILE.
  const QString guide =
      QApplication::applicationDirPath() + QStringLiteral("/../") + QStringLiteral(ORX_HELP_FILE);
  // cleanPath resolves the "..", so "/opt/v/bin/../guide" is opened as "/opt/v/guide".
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(guide)));
}

void MainWindow::DocumentWindowClosed(LogBookDocument* document) {
  // Other windows still show the document, so it stays open.
  if (--m_windowCounts[document] > 0) return;
  // Removed instead of left at zero: the key is the document's address, which a later document may
  // get again.
  m_windowCounts.remove(document);
  // Unregistered first: events still queued for its store find no document.
  m_documents.remove(document->Id());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Closes the store on this thread, with the wait cursor set for as long as that takes.
  delete document;
  QApplication::restoreOverrideCursor();
  // The closing window is still being taken down; look at the windows once it is gone.
  QTimer::singleShot(0, this, &MainWindow::OnActiveChildChanged);
}
