// Drives the viewer's real windows offscreen: documents, the list, the filter tree, live
// following of a channel written by another process, export and the single-instance hand-over.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/store/BuiltinTemplates.h"
#include "support/TempDir.h"
#include "viewer/KlfBuilder.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/gui/BackgroundTask.h"
#include "viewer/gui/ChildWindow.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/DetailDialog.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/ExportRunner.h"
#include "viewer/gui/FilterTreeView.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookDragData.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MainWindow.h"
#include "viewer/gui/ModalAnswerer.h"
#include "viewer/gui/OpenLogDialog.h"
#include "viewer/gui/OptionsDialog.h"
#include "viewer/gui/ParameterColumnsDialog.h"
#include "viewer/gui/SingleInstance.h"
#include "viewer/gui/WindowTestSupport.h"

namespace {

// The sample file name 20120315083000.klf spells the same moment in digits. Row times are never
// written as literals in the expectations: the tests take them from GetTimeAsString, so the
// comparisons follow whatever form that method gives.
constexpr std::int64_t kTime = 1331800200;  // 15.03.2012 08:30:00 UTC

// Modules: 0 "LOG", 1 "App", 2 "Net"; cases: 3 "Start", 4 "Stop".
std::string SampleLog() {
  // The position in each list is the number that Record takes. The first three cases fill the
  // places 0 to 2, so inserting or removing a name there shifts "Start" and "Stop" and with them
  // every expectation about cases.
  KlfBuilder log({"LOG", "App", "Net"},
                 {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Start", "Stop"});
  // The first argument is a set of level bits: 1 Info, 2 Warning, 4 Error, 8 Alarm, so 5 is Info
  // and Error together. By row, App has 0, 2 and 4, Net has 1 and 3, Start has 0 and 1, Stop has 2
  // to 4. Many tests below count on exactly this distribution and on the five different seconds,
  // so a change here has to be traced through them.
  log.Record(1, kTime, 1, 3, "app starts");
  log.Record(2, kTime + 1, 2, 3, "net warns");
  log.Record(5, kTime + 2, 1, 4, "app info and error");
  log.Record(8, kTime + 3, 2, 4, "net alarm");
  log.Record(1, kTime + 4, 1, 4, "app stops");
  return log.bytes;
}

// A whole drag of data onto a point of a view's viewport, as the window system delivers it:
// enter, move and, when the move was taken, the drop. The action done, IgnoreAction if refused.
Qt::DropAction DragTo(QAbstractItemView& view, const QMimeData& data, QPoint point,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // All three actions are offered, so the action that comes back is the choice of the view and its
  // modifiers and not a limit set by the source.
  const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
  // Item views get their drag events through the viewport, and positions are in its coordinates,
  // the same ones that visualItemRect and visualRect return.
  QWidget* target = view.viewport();
  QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &move);
  // A view that refuses the move would get no drop from the window system either. The leave event
  // ends the drag there, so that the view is not left in a half-finished drag before the next
  // call.
  if (!move.isAccepted()) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    return Qt::IgnoreAction;
  }
  QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &drop);
  // The view may replace the proposed action while it handles the drop, so the action is read from
  // the event afterwards. A move that was accepted can still end in a refused drop, which also
  // counts as IgnoreAction.
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The text form of a filter with its subfilters.
QString TextOf(const CCLogFilter& filter) {
  // The result has one line per filter, separated by "\r\n" with none at the end, and one tab per
  // depth, for example "F:(A)\r\n\tS:(s)". Comparing this text checks names, kinds, order and
  // nesting in one go.
  std::string text;
  filter.AppendText(text, true, 0);
  return QString::fromStdString(text);
}

// The text of a status bar pane. Pane 1 holds the channel, pane 2 "shown/total (filter)" and pane
// 3 the times of the first and the last row. The label must exist, since the pointer is not
// checked.
QString Pane(MainWindow& window, int n) {
  return window.findChild<QLabel*>(QStringLiteral("pane%1").arg(n))->text();
}

// The status bar's note before the panes ("" while hidden).
QString Note(MainWindow& window) {
  const auto* note = window.findChild<QLabel*>(QStringLiteral("paneNote"));
  // isVisible is true only while the window around the label is shown too, so an empty result also
  // comes from a window that is not on screen. Text left in a hidden label does not count.
  return note->isVisible() ? note->text() : QString();
}

// The texts of a menu's visible entries, submenus included.
QStringList VisibleTexts(const QMenu* menu) {
  // A submenu contributes its own title here, not the entries inside it; use Submenu to get at
  // those. The texts keep their "&" and the shortcut after the tab, so expectations must spell
  // both.
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (action->isVisible() && !action->isSeparator()) texts << action->text();
  }
  return texts;
}

// The text must match in full, with any "&" it has. The result is null both when no entry has the
// text and when the entry found opens no menu, so callers check it before use.
QMenu* Submenu(const QMenu* menu, const QString& text) {
  for (const QAction* action : menu->actions()) {
    if (action->text() == text) return action->menu();
  }
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot below as a test, with init before and cleanup after it, so no
// test sees the files or the window of another. ModalAnswerer stands in for the user wherever a
// command opens a modal box: it takes the prepared answers in order and records what was shown as
// "title|text". It has to exist before the command is triggered, because a modal box does not
// return until it is answered.
class LogBookWindowTest : public QObject {
  Q_OBJECT

 private:
  // Declared before the window, so that on destruction the window goes first, in the same order as
  // in cleanup.
  std::unique_ptr<TempDir> m_dir;
  std::unique_ptr<MainWindow> m_window;

  // Writes the five sample rows under the given name, opens the file and waits until the list
  // shows them. Returns null if no window came up or the rows did not arrive within 5 seconds;
  // callers test for that. The count of 5 presumes that no level or filter hides a row. Calling it
  // again with the same name writes the same contents to the same path.
  ChildWindow* OpenSample(const std::string& name = "20120315083000.klf") {
    const std::string path = m_dir->Write(name, SampleLog());
    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(path));
    // The reader thread reads the file within its first poll.
    const bool read =
        child != nullptr &&
        QTest::qWaitFor([child] { return child->List().Model().rowCount() == 5; }, 5000);
    // Events the reader posted before its rows were there (the header's) are handled too.
    QCoreApplication::processEvents();
    return read ? child : nullptr;
  }

 private Q_SLOTS:
  // A failed check here makes Qt Test skip the test function, so the tests can use m_window
  // without testing it again.
  void init() {
    m_dir = std::make_unique<TempDir>();
    m_window = StartMainWindow(*m_dir);
    QVERIFY(m_window != nullptr);
  }
  void cleanup() {
    // The window goes first because its documents still read files in the directory that the next
    // line gives up.
    m_window.reset();
    m_dir.reset();
  }

  void commandsCarryTheirIdsAndMenusFollowTheDocument() {
    // The shortcut shows up twice: after the tab in the text, and as the key sequence of the
    // action. Both are checked, as one could change without the other.
    QCOMPARE(Command(*m_window, Cmd::kOpenLog)->text(), QStringLiteral("&Open Log...\tCtrl+O"));
    QCOMPARE(Command(*m_window, Cmd::kOpenLog)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QVERIFY(!Command(*m_window, Cmd::kNewWindow)->isVisible());
    QVERIFY(OpenSample() != nullptr);
    QVERIFY(Command(*m_window, Cmd::kNewWindow)->isVisible());
    m_window->ActiveChild()->List().clearSelection();  // auto scrolling chose the last row
    QVERIFY(!Command(*m_window, Cmd::kExportSelection)->isEnabled());
    QVERIFY(Command(*m_window, Cmd::kExportAll)->isEnabled());
    QVERIFY(Command(*m_window, Cmd::kLevelInfo)->isChecked());
    QVERIFY(!Command(*m_window, Cmd::kReleaseFilter)->isEnabled());
    // The bound commands name the time of the first selected row.
    QCOMPARE(Command(*m_window, Cmd::kSetBegin)->text(), QStringLiteral("Set Date/Time Begin"));
    EntryListView& list = m_window->ActiveChild()->List();
    // With auto scrolling on, the list could choose its last row again and replace the selection
    // made here.
    list.SetAutoScroll(false);
    list.SelectOnly(3);
    // Row 3 is selected first and row 1 added afterwards, so the expected time of row 1 shows that
    // "first" means the topmost selected row and not the one chosen first.
    list.selectionModel()->select(list.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString time = QString::fromUtf8(list.ViewPort().GetEntry(1).GetTimeAsString());
    QCOMPARE(Command(*m_window, Cmd::kSetBegin)->text(), QStringLiteral("Set Begin To \t") + time);
    QCOMPARE(Command(*m_window, Cmd::kSetEnd)->text(), QStringLiteral("Set End To \t") + time);
  }

  void titleFollowsTheFileNameAndTheTitleOptions() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    LogBookDocument& document = child->Document();
    // The comparison is exact, down to the blank at the end. The name, the computer, the
    // application and the channel each come in their own place, which the steps below take away
    // and put back one at a time.
    QCOMPARE(document.Title(), QStringLiteral("Log (15.03.2012 08:30:00)   [host - app - Chan] "));
    QCOMPARE(m_window->MdiArea()->activeSubWindow()->windowTitle(), document.Title());
    for (const char* option :
         {"ShowTitlePlusComputer", "ShowTitlePlusApplication", "ShowTitlePlusLogChannel"}) {
      LogBookSettings::SetNumber(option, 0);
    }
    // The settings are changed behind the document's back, so the title has to be rebuilt
    // explicitly before it is compared.
    document.UpdateTitle();
    QCOMPARE(document.Title(), QStringLiteral("Log (15.03.2012 08:30:00)   "));
    LogBookSettings::SetNumber("ShowTitlePlusApplication", 1);
    document.UpdateTitle();
    QCOMPARE(document.Title(), QStringLiteral("Log (15.03.2012 08:30:00)   [app] "));
    // The base title is the part before the brackets. It stays when UpdateTitle adds the optional
    // parts again, so here only "[app]" follows the new name.
    document.SetBaseTitle(QStringLiteral("other.klf"));
    document.UpdateTitle();
    QCOMPARE(document.Title(), QStringLiteral("other.klf  [app] "));
  }

  void statusLevelToolbarAndAssignedFilterNarrowTheRows() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QCOMPARE(Pane(*m_window, 1), QStringLiteral("Chan"));
    QCOMPARE(Pane(*m_window, 2), QStringLiteral("5/5 (< no filter >)"));
    const auto timeOf = [&list](int row) {
      return QString::fromUtf8(list.ViewPort().GetEntry(row).GetTimeAsString());
    };
    QCOMPARE(Pane(*m_window, 3), QStringLiteral("[%1..%2]").arg(timeOf(0), timeOf(4)));
    // Selection survives the rebuild: the last "app" row stays selected.
    list.SelectOnly(4);
    // Switching Warning off hides row 1, the one row with level 2 alone. Rows 0, 2, 3 and 4 are
    // left and the old row 4 becomes row 3, which is why the selection is expected there.
    Command(*m_window, Cmd::kLevelWarning)->trigger();  // Info, Error, Alarm remain
    QTRY_COMPARE(list.Model().rowCount(), 4);
    QCOMPARE(list.SelectedRows(), std::vector<int>{3});
    // Exact mode compares the whole level set. The levels switched on add up to 1 + 4 + 8 = 13,
    // while the rows carry 1, 2, 5, 8 and 1, so none qualifies.
    Command(*m_window, Cmd::kLevelExact)->trigger();  // exactly Info|Error|Alarm: none
    QTRY_COMPARE(list.Model().rowCount(), 0);
    // Both switches are put back, so that the filter below starts from all five rows.
    Command(*m_window, Cmd::kLevelOr)->trigger();
    Command(*m_window, Cmd::kLevelWarning)->trigger();
    QTRY_COMPARE(list.Model().rowCount(), 5);

    LogBookDocument& document = child->Document();
    auto filter = std::make_unique<CCLogFilter>("Net only");
    // The document takes over the filter with the move, so the plain pointer is kept beforehand to
    // name it in the later calls. It is valid until the filter is deleted at the end of this test.
    CCLogFilter* netOnly = filter.get();
    QVERIFY(document.AddFilter(std::move(filter), document.Filters()).ok);
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilterModule>("Net", 2), *netOnly).ok);
    list.AssignFilter(netOnly);
    // Rows 1 and 3 belong to Net. The status pane then shows 2 of 5: the first number follows the
    // filter, the second stays the size of the log.
    QTRY_COMPARE(list.Model().rowCount(), 2);
    QCOMPARE(Pane(*m_window, 2), QStringLiteral("2/5 (Net only)"));
    QVERIFY(Command(*m_window, Cmd::kReleaseFilter)->isEnabled());
    // Deleting the assigned filter releases it first.
    ModalAnswerer answers;
    child->Tree().SelectFilter(netOnly);
    // The deletion ends the life of netOnly. From here on the pointer must not be used, and the
    // list must have let go of it, which the last check confirms.
    Command(*m_window, Cmd::kDeleteFilter)->trigger();
    QCOMPARE(answers.messages,
             QStringList{QStringLiteral(
                 "Confirmation|Delete filter Net only, all subfilter and references ?")});
    QTRY_COMPARE(list.Model().rowCount(), 5);
    QVERIFY(list.AssignedFilter() == nullptr);
  }

  void findCopyAndTheCopyLimit() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    // Auto scrolling would move the selection, and the selection is where a search starts. With
    // nothing selected it begins at the top, so "app" is found in row 0 and then in row 2.
    list.SetAutoScroll(false);
    list.clearSelection();
    list.setFocus();
    LogBookSettings::SetText("FindString", QStringLiteral("app"));
    Command(*m_window, Cmd::kFindNext)->trigger();
    QCOMPARE(list.SelectedRows(), std::vector<int>{0});
    Command(*m_window, Cmd::kFindNext)->trigger();
    QCOMPARE(list.SelectedRows(), std::vector<int>{2});
    Command(*m_window, Cmd::kCopy)->trigger();
    // One line per row: levels, time, module, case and text, separated by tabs. The levels take
    // four fixed places with an underscore for each one not set, so level 5 (1 + 4) reads "I_E_".
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("I_E_\t%1\tApp\tStop\tapp info and error\n")
                 .arg(QString::fromUtf8(list.ViewPort().GetEntry(2).GetTimeAsString())));
    list.SelectOnly(4);
    {
      ModalAnswerer answers;
      // Row 4 is the last row. The search stops there with a message and does not go on from the
      // top, where rows 0 and 2 would match.
      QVERIFY(!list.FindNext(true));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Find Next|No more logmessages found.")});
    }
    // The failed search left row 4 selected. Searching back starts before it, so row 4, which
    // matches as well, is passed over and row 2 is found.
    Command(*m_window, Cmd::kFindPrevious)->trigger();
    QCOMPARE(list.SelectedRows(), std::vector<int>{2});
  }

  void copyRefusesMoreThan1024Rows() {
    KlfBuilder log;
    // One row more than the limit, so that taking a single row out of the selection below lands
    // exactly on the last count allowed.
    for (int i = 0; i < 1025; ++i) log.Record(1, kTime, 1, 3, "row " + std::to_string(i));
    const std::string path = m_dir->Write("20120315083000.klf", log.bytes);
    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(path));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_COMPARE_WITH_TIMEOUT(list.Model().rowCount(), 1025, 5000);
    QCoreApplication::processEvents();
    list.selectAll();
    {
      ModalAnswerer answers;
      // Refusal means a message and a false result. The same call succeeds a few lines further on
      // with 1024 rows, which puts the limit between the two counts.
      QVERIFY(!list.Copy());
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Error|Too many selected log-messages")});
    }
    list.selectionModel()->select(list.model()->index(0, 0),
                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QVERIFY(list.Copy());
    // Each copied row ends in one line break, so counting the breaks counts the rows.
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 1024);
  }

  void selectFindAndExportOnALargeStoreLeaveTheWindowAnswering() {
    // Runs of 1000 rows, every third run naming a "Needle".
    constexpr int kRows = 300000;
    KlfBuilder log;
    // i / 1000 is the number of the run, 0 to 299. The runs 0, 3, 6 up to 297 carry the word,
    // which makes 100 runs: the first covers rows 0 to 999, the last rows 297000 to 297999. The
    // number of the row ends its text, so a single row can be searched for.
    for (int i = 0; i < kRows; ++i) {
      log.Record(1, kTime, 1, 3, ((i / 1000) % 3 == 0 ? "a Needle " : "hay ") + std::to_string(i));
    }
    const std::string path = m_dir->Write("20120315083000.klf", log.bytes);
    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(path));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_COMPARE_WITH_TIMEOUT(list.Model().rowCount(), kRows, 20000);
    QCoreApplication::processEvents();
    list.SetAutoScroll(false);
    // Each long command below runs inside AnsweredDuring, whose result says whether the window
    // went on answering while the command worked.
    LoopWatch watch;

    LogBookDocument& document = child->Document();
    auto owned = std::make_unique<CCLogFilterString>("Needle");
    CCLogFilter* needle = owned.get();
    QVERIFY(document.AddFilter(std::move(owned), document.Filters()).ok);
    child->Tree().SelectFilter(needle);
    QVERIFY(watch.AnsweredDuring("select filter result",
                                 [&] { Command(*m_window, Cmd::kSelectFilterResult)->trigger(); }));
    // The selection is read as ranges, first and last row included. A list of single rows would
    // have 100,000 members here.
    const RowIntervals selected = list.SelectedIntervals();
    QCOMPARE(selected.size(), std::size_t{100});
    QCOMPARE(selected.front(), std::make_pair(0, 999));
    QCOMPARE(selected.back(), std::make_pair(297000, 297999));

    // The row wanted is the last one with the word, so the search from row 0 crosses nearly the
    // whole store. The small "n" finds "Needle" because letter case is switched off.
    LogBookSettings::SetText("FindString", QStringLiteral("needle 297999"));
    LogBookSettings::SetNumber("FindMatchCase", 0);
    list.SelectOnly(0);
    // The inner QVERIFY returns only from the lambda. It still records the failure, while the
    // outer one judges the answering of the window.
    QVERIFY(watch.AnsweredDuring("find next", [&] { QVERIFY(list.FindNext(true)); }));
    QCOMPARE(list.SelectedRows(), std::vector<int>{297999});
    {
      ModalAnswerer answers;
      // From row 297999 the remaining 2000 rows are "hay", so this search runs to the end and
      // reports that nothing was found.
      QVERIFY(watch.AnsweredDuring("find next without a match",
                                   [&] { QVERIFY(!list.FindNext(true)); }));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Find Next|No more logmessages found.")});
    }

    const QString klf = QString::fromStdString(*m_dir / "all.klf");
    QVERIFY(watch.AnsweredDuring("export", [&] {
      QVERIFY(ExportRunner::Run(&list, document, list.ViewPort(), {{0, kRows - 1}}, klf));
    }));
    // The exported file is read back through a separate store with no window. PollFiles is called
    // by hand in this thread, so the rows are there when the next line counts them.
    CCLogStore back(99, nullptr, false);
    QVERIFY(back.OpenLogFile(klf.toStdString().c_str()));
    back.PollFiles();
    QCOMPARE(back.GetEntryCount(), static_cast<std::uint32_t>(kRows));
    // Row 299999 lies in run 299, and 299 % 3 is 2, so its text begins with "hay".
    QCOMPARE(QString::fromUtf8(back.MakeEntry(kRows - 1).GetText()), QStringLiteral("hay 299999"));
  }

  void longWorkShowsProgressWhoseCancelStopsItAndHoldsBackOtherInput() {
    // Work that runs until it is cancelled: the progress dialog comes up, a click on its Cancel
    // button stops the work, and a click on the main window meanwhile is held back.
    bool cancelled = false;
    bool otherInputHeld = false;
    // Run below does not return before the work has ended, so this has to be queued beforehand. It
    // executes in the event loop that turns while the progress dialog is up. The captured locals
    // outlive it, as the function is still inside Run then.
    QTimer::singleShot(0, [&] {
      // If no dialog appears, this leaves the lambda only. The work then ends by its own time
      // limit and the checks after Run fail.
      QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()),
                               5000);
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      // Both through the windows, as the window system delivers input.
      QSignalSpy triggered(Command(*m_window, Cmd::kContextHelp), &QAction::triggered);
      // The other input is Shift+F1, the key of context help. Held back means both that the action
      // did not fire and that the application did not enter What's This mode.
      QTest::keyClick(m_window->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
      otherInputHeld = triggered.isEmpty() && !QWhatsThis::inWhatsThisMode();
      const QPushButton* cancel = progress->findChild<QPushButton*>();
      // The click goes to the window of the dialog, so the middle of the button has to be
      // converted to the coordinates of the dialog.
      QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                        cancel->mapTo(progress, cancel->rect().center()));
    });
    // Run returns false when the work was cancelled. The variable cancelled is written by the work
    // and read only after Run has returned, so the two do not overlap.
    const bool completed = BackgroundTask::Run(
        m_window.get(), QStringLiteral("Work"), QStringLiteral("Working..."), 100,
        [&](BackgroundTask::Control& control) {
          // Ends by itself after 20 s, so that a lost Cancel fails.
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          // Cancelling is cooperative: the click only sets control.cancel, and the work has to
          // look at it regularly. Work that never did so would go on after the click.
          while (!control.cancel && std::chrono::steady_clock::now() < end) {
            std::this_thread::yield();
          }
          cancelled = control.cancel;
        });
    QVERIFY(!completed);
    QVERIFY(cancelled);
    QVERIFY(otherInputHeld);
  }

  void menusKeepSlashedNamesAndFollowTheDocument() {
    const auto menu = [this](const char* name) {
      return m_window->findChild<QMenu*>(QString::fromLatin1(name));
    };
    // Brings the commands up to date with the state of no open document before the visible entries
    // are read.
    m_window->UpdateCommands();
    // Without a document the menu offers the ways to open a log and to leave; saving and exporting
    // appear once a log is open. The order of the entries is part of the comparison.
    QCOMPARE(
        VisibleTexts(menu("menu_File")),
        (QStringList{"&Open Log...\tCtrl+O", "Open Recent Log\tCtrl+R", "Open Single Logfile...",
                     "Open &Merged Timeline...", "Recent File", "E&xit"}));
    for (const char* item : {"S&plit", "Arrange &Icons", "Lin&e up Icons"}) {
      QVERIFY2(VisibleTexts(menu("menu_View")).contains(QString::fromLatin1(item)), item);
    }
    ChildWindow* first = OpenSample();
    QVERIFY(first != nullptr);
    // The slash belongs to the title. If it were taken as a separator between menu levels, the
    // title would be split and no submenu would be found under the full text.
    const QMenu* exportMenu = Submenu(menu("menu_File"), QStringLiteral("Save As / Export"));
    QVERIFY(exportMenu != nullptr);
    QVERIFY(exportMenu->actions().contains(Command(*m_window, Cmd::kExportAll)));
    QVERIFY(VisibleTexts(menu("menu_File")).contains(QStringLiteral("Save As / Export")));
    const QMenu* dateMenu = Submenu(menu("menu_Filter"), QStringLiteral("Filter Date/Time"));
    QVERIFY(dateMenu != nullptr);
    QVERIFY(dateMenu->actions().contains(Command(*m_window, Cmd::kSetBoth)));
    QVERIFY(!VisibleTexts(menu("menu_View")).contains(QStringLiteral("S&plit")));
    // The Window menu lists the open windows, the active one checked; choosing one activates it.
    ChildWindow* second = OpenSample("20120315083001.klf");
    QVERIFY(second != nullptr);
    QMenu* windows = menu("menu_Window");
    // The list of windows is brought up to date when the menu is about to show. Emitting the
    // signal does that without opening the menu, which would need a user to close it.
    Q_EMIT windows->aboutToShow();
    auto* item1 = windows->findChild<QAction*>(QStringLiteral("window_1"));
    auto* item2 = windows->findChild<QAction*>(QStringLiteral("window_2"));
    QVERIFY(item1 && item2);
    QVERIFY(item1->text().startsWith(QStringLiteral("&1 ")));
    // The window opened last is the active one, so the second entry carries the check mark until
    // the first is triggered.
    QVERIFY(item2->isChecked() && !item1->isChecked());
    item1->trigger();
    QCOMPARE(m_window->ActiveChild(), first);
    // Showing the menu a second time must replace the entries, not add to them: there is still
    // exactly one window_1. The pointers item1 and item2 may be stale after this and are not used
    // again.
    Q_EMIT windows->aboutToShow();
    QCOMPARE(windows->findChildren<QAction*>(QStringLiteral("window_1")).size(), 1);
  }

  void dialogsStartInPlaceWithTheirSuffixesLinksAndLists() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    const QString dir = QString::fromStdString(m_dir->Path());
    // Save Filterset As starts at the last filter-set file and appends "kfl".
    std::filesystem::create_directories(*m_dir / "sets");
    // Only the folder of this path has to exist. The dialog takes its starting folder from it, and
    // last.kfl itself is never created.
    LogBookSettings::SetText("LastFilterFile", dir + QStringLiteral("/sets/last.kfl"));
    {
      // The answer is a path without an extension. The recorded message has the form
      // "file|folder|suffix", and the file found afterwards as mine.kfl shows that the suffix was
      // appended.
      ModalAnswerer answers({dir + QStringLiteral("/sets/mine")});
      child->Tree().setFocus();
      Command(*m_window, Cmd::kSaveFiltersetAs)->trigger();
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("file|") + dir + QStringLiteral("/sets|kfl")});
    }
    QVERIFY(std::filesystem::exists(*m_dir / "sets/mine.kfl"));
    // Export starts in the log's folder and appends "klf".
    {
      ModalAnswerer answers({dir + QStringLiteral("/out")});
      child->List().setFocus();
      Command(*m_window, Cmd::kExportAll)->trigger();
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("file|") + dir + QStringLiteral("|klf")});
    }
    // The file is there as soon as the command has returned, so no waiting is needed.
    QVERIFY(std::filesystem::exists(*m_dir / "out.klf"));
    // About has a web and a mail link.
    {
      ModalAnswerer answers;
      Command(*m_window, Cmd::kAbout)->trigger();
      QCOMPARE(answers.messages.size(), 1);
      QVERIFY(answers.messages[0].contains(QStringLiteral("<a href=\"https://")));
      QVERIFY(answers.messages[0].contains(QStringLiteral("<a href=\"mailto:")));
    }
    // Assign Filter chooses from a list box.
    LogBookDocument& document = child->Document();
    // The module filter is added at the top level and is offered by its name "Net", which the
    // prepared answer picks from the list below.
    QVERIFY(
        document.AddFilter(std::make_unique<CCLogFilterModule>("Net", 2), document.Filters()).ok);
    {
      ModalAnswerer answers({QStringLiteral("Net")});
      Command(*m_window, Cmd::kAssignFilter)->trigger();
      QCOMPARE(answers.inputKinds, QStringList{QStringLiteral("list")});
    }
    QTRY_COMPARE(child->List().Model().rowCount(), 2);
    // The find dialog's label carries the mnemonic of its field.
    Command(*m_window, Cmd::kFind)->trigger();
    auto* findText = m_window->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(findText != nullptr);
    bool labelled = false;
    // The "&" in a label moves the focus only if the label has the field as its buddy, so the text
    // alone would not prove that Alt+N reaches the field.
    for (const QLabel* label : findText->window()->findChildren<QLabel*>()) {
      labelled = labelled ||
                 (label->text() == QStringLiteral("Fi&nd what:") && label->buddy() == findText);
    }
    QVERIFY(labelled);
    // The dialog does not block, so it is still open here and is closed by hand.
    findText->window()->close();
  }

  void pasteAppendsTheFilterBeforeTheFiltersMadeForItsReferences() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    FilterTreeView& tree = child->Tree();
    // The pasted filter refers to "Ghost", which the document does not have. The paste has to make
    // a filter of that name for the reference to point to.
    QApplication::clipboard()->setText(QStringLiteral("F:(Pasted)\r\n\tR:(Ghost)"));
    // The top-level item 2 is the group of custom filters and item 0 is the group of modules. The
    // tests below rely on the same positions.
    tree.setCurrentItem(tree.topLevelItem(2));
    Command(*m_window, Cmd::kPasteAsChild)->trigger();
    std::vector<std::string> names;
    for (const auto& filter : child->Document().Filters().Subfilters()) {
      names.push_back(filter->GetName());
    }
    // The filter that was pasted comes first and the one made for its reference after it, although
    // the reference needs its target to exist.
    QCOMPARE(names, (std::vector<std::string>{"Pasted", "Ghost"}));
  }

  void aShownToolbarDocksBehindTheMainToolbar() {
    auto* mainBar = m_window->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
    auto* levelBar = m_window->findChild<QToolBar*>(QStringLiteral("levelToolbar"));
    QVERIFY(OpenSample() != nullptr);
    // Wide enough for both bars to share one row. In a narrow window the level bar could wrap to
    // the next row and the comparison of the tops would fail.
    m_window->resize(2400, 600);
    m_window->addToolBar(Qt::LeftToolBarArea, levelBar);
    // The command toggles, so the bar is first brought to the hidden state, whatever it was
    // before. The next trigger then really shows it, and showing has to bring it back from the
    // left side to the top.
    if (!levelBar->isHidden()) Command(*m_window, Cmd::kLevelToolbar)->trigger();
    Command(*m_window, Cmd::kLevelToolbar)->trigger();
    QCOMPARE(m_window->toolBarArea(levelBar), Qt::TopToolBarArea);
    QTRY_COMPARE(levelBar->geometry().top(), mainBar->geometry().top());
    QVERIFY(levelBar->geometry().left() > mainBar->geometry().left());
  }

  void autoScrollingShowsTheLastRowOfASmallFinishedFile() {
    // The reader thread hands over the rows at its own pace, so the check is repeated with eight
    // files. The round completes the 14 digits of the name, from 20120315083000 to 20120315083007.
    for (int round = 0; round < 8; ++round) {
      ChildWindow* child = OpenSample("2012031508300" + std::to_string(round) + ".klf");
      QVERIFY(child != nullptr);
      QTRY_COMPARE(child->List().SelectedRows(), std::vector<int>{4});
    }
  }

  void searchMarksAndCountsEveryMatchWithOrWithoutCase() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    list.SetAutoScroll(false);
    // Counts the pixels of the marking colour in a picture of the list. Each comparison adds 0 or
    // 1. The count of 0 before the first search shows that nothing else in the list is painted in
    // this colour.
    const auto markedPixels = [&list] {
      const QImage image = list.viewport()->grab().toImage();
      int count = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(255, 200, 40);
      }
      return count;
    };
    QCOMPARE(markedPixels(), 0);
    LogBookSettings::SetText("FindString", QStringLiteral("APP"));
    LogBookSettings::SetNumber("FindMatchCase", 0);
    LogBookSettings::SetNumber("FindHighlightAll", 1);
    list.SelectOnly(0);
    // Without letter case "APP" is in rows 0, 2 and 4. From row 0 the next one is row 2, while the
    // note counts all three, including the row where the search began.
    QVERIFY(list.FindNext(true));
    QCOMPARE(list.SelectedRows(), std::vector<int>{2});
    // The count arrives after the search has returned, so it has to be waited for.
    QTRY_COMPARE(Note(*m_window), QStringLiteral("3 matches"));
    QVERIFY(markedPixels() > 0);
    // In letter case nothing matches; without marking, nothing is marked or counted.
    LogBookSettings::SetNumber("FindMatchCase", 1);
    LogBookSettings::SetNumber("FindHighlightAll", 0);
    {
      ModalAnswerer answers;
      QVERIFY(!list.FindNext(true));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Find Next|No more logmessages found.")});
    }
    // With marking switched off the note is hidden. The regular expression test shows the other
    // case: marking on and nothing found gives "0 matches".
    QCOMPARE(Note(*m_window), QString());
    QCOMPARE(markedPixels(), 0);
  }

  void regexSearchFindsCountsMarksItsMatchesAndRefusesInvalidPatterns() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    list.SetAutoScroll(false);
    list.SelectOnly(0);
    // Like the count in the previous test but limited to the text cell of one row. The cell must
    // be in view, and visualRect and the picture must share the same pixel grid, which holds at a
    // device pixel ratio of 1.
    const auto markedPixels = [&list](int row) {
      const QImage image = list.viewport()->grab().toImage();
      const QRect rect = list.visualRect(list.Model().index(row, EntryListModel::kText));
      int count = 0;
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
          count += image.pixel(x, y) == qRgb(255, 200, 40);
        }
      }
      return count;
    };
    Command(*m_window, Cmd::kFind)->trigger();
    auto* text = m_window->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(text != nullptr);
    QWidget* dialog = text->window();
    auto* regex = dialog->findChild<QCheckBox*>(QStringLiteral("regex"));
    QVERIFY(regex != nullptr && !regex->isChecked());  // off by default: the plain search
    QCOMPARE(regex->text(), QStringLiteral("Regular e&xpression"));
    dialog->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(false);
    dialog->findChild<QCheckBox*>(QStringLiteral("highlightAll"))->setChecked(true);
    regex->setChecked(true);
    QPushButton* findNext = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("&Find Next")) findNext = button;
    }
    QVERIFY(findNext != nullptr);

    // A refused pattern keeps the dialog open with the reason; nothing is searched or stored.
    text->setText(QStringLiteral("(app|net"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    const auto* error = dialog->findChild<QLabel*>(QStringLiteral("findError"));
    QVERIFY(dialog->isVisible() && error->isVisible());
    // The message gives the reason and then the pattern as typed; here the opening bracket has no
    // partner.
    QCOMPARE(error->text(), QStringLiteral("Invalid regular expression: missing ): (app|net"));
    QCOMPARE(list.SelectedRows(), std::vector<int>{0});
    // The stored search text is still a different one, so a pattern that cannot be used does not
    // become the next search.
    QVERIFY(LogBookSettings::Text("FindString") != text->text());

    // Without letter case: "app starts", "net warns" and "app stops" match, the first after the
    // current row is found, the matches are counted and their text (not the pattern) marked.
    text->setText(QStringLiteral("^(APP|NET) [A-Z]+S$"));
    {
      // Nothing is expected to be shown. If a box did come up, it would be recorded and fail the
      // comparison instead of waiting for a user.
      ModalAnswerer answers;
      QTest::mouseClick(findNext, Qt::LeftButton);
      QCOMPARE(answers.messages, QStringList());
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(LogBookSettings::Number("FindRegex", 0), 1);
    // The pattern wants one word after the blank, ending in "s", and then the end of the text.
    // Rows 0, 1 and 4 fit; "app info and error" has further blanks and "net alarm" ends in "m".
    // The search started from row 0, so row 1 is next.
    QCOMPARE(list.SelectedRows(), std::vector<int>{1});
    QTRY_COMPARE(Note(*m_window), QStringLiteral("3 matches"));
    list.SelectOnly(2);  // the selection's colour would hide the mark
    QVERIFY(markedPixels(1) > 0);
    QVERIFY(markedPixels(4) > 0);
    QCOMPARE(markedPixels(3), 0);
    // Continues from row 2, which was selected only for the sake of the picture, and so reaches
    // row 4.
    QVERIFY(list.FindNext(true));
    QCOMPARE(list.SelectedRows(), std::vector<int>{4});
    // In letter case the capitals match nothing.
    LogBookSettings::SetNumber("FindMatchCase", 1);
    {
      ModalAnswerer answers;
      // The argument gives the direction: false searches backwards and changes the title of the
      // message to "Find Previous".
      QVERIFY(!list.FindNext(false));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Find Previous|No more logmessages found.")});
    }
    QTRY_COMPARE(Note(*m_window), QStringLiteral("0 matches"));
  }

  void catastrophicPatternOverLongTextsFinishes() {
    // A pattern that takes exponential time in a backtracking matcher, over texts of 30,000
    // letters that almost match, in the search, the count and the marking of painted rows.
    KlfBuilder log;
    const std::string as(30000, 'a');
    // Row 150 is the only one that ends in "b" and so the only match. The other 199 texts offer
    // the matcher 30,000 letters that fail at the very end.
    for (int i = 0; i < 200; ++i) log.Record(1, kTime + i, 1, 0, as + (i == 150 ? "b" : ""));
    const std::string path = m_dir->Write("20120315083000.klf", log.bytes);
    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(path));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_COMPARE(list.Model().rowCount(), 200);
    list.SetAutoScroll(false);
    LogBookSettings::SetText("FindString", QStringLiteral("(a+)+b"));
    LogBookSettings::SetNumber("FindRegex", 1);
    LogBookSettings::SetNumber("FindHighlightAll", 1);
    list.SelectOnly(0);
    // No time limit is set for the search itself. Getting past this call at all is what is being
    // checked.
    QVERIFY(list.FindNext(true));
    QCOMPARE(list.SelectedRows(), std::vector<int>{150});
    {
      ModalAnswerer answers;
      QVERIFY(!list.FindNext(true));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Find Next|No more logmessages found.")});
    }
    QTRY_COMPARE(Note(*m_window), QStringLiteral("1 matches"));
    // Painting the rows runs the pattern again to find the places to mark, so the picture is taken
    // for the work it causes and not for its contents.
    QVERIFY(!list.viewport()->grab().isNull());
  }

  void levelColoursGoToTimeAndMarks() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    list.SetAutoScroll(false);
    const QModelIndex warning = list.Model().index(1, EntryListModel::kText);
    // Row 1 is the warning. Without the command the model gives no background, so the view uses
    // its own.
    QVERIFY(!list.Model().data(warning, Qt::BackgroundRole).isValid());
    Command(*m_window, Cmd::kLevelColours)->trigger();
    QCOMPARE(list.Model().data(warning, Qt::BackgroundRole).value<QColor>(),
             LevelImages::LevelTint(2));
    // Row 0 is a plain Info entry and stays without a tint while the colours are on.
    QVERIFY(!list.Model().data(list.Model().index(0, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(LogBookSettings::Number("LevelColours", 0), 1);

    // Go To Time: the first entry at or after the time given.
    const QString third = QString::fromUtf8(list.ViewPort().GetEntry(2).GetTimeAsString());
    {
      // Two answers for the two triggers below. The first is exactly the time of row 2, so an
      // entry at the time given counts as a hit; the second is later than every entry.
      ModalAnswerer answers({third, QStringLiteral("01.01.2030 00:00:00")});
      Command(*m_window, Cmd::kGoToTime)->trigger();
      QCOMPARE(list.SelectedRows(), std::vector<int>{2});
      Command(*m_window, Cmd::kGoToTime)->trigger();
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Go To Time|No log entry at or after this time.")});
    }

    // Marks: toggled on rows 1 and 3, visited forwards (F2 in the list) and backwards.
    for (int row : {1, 3}) {
      list.SelectOnly(row);
      Command(*m_window, Cmd::kToggleMark)->trigger();
    }
    // The mark is the icon in the time column, so a row without a mark has no decoration there.
    QVERIFY(!list.Model()
                 .data(list.Model().index(1, EntryListModel::kTime), Qt::DecorationRole)
                 .isNull());
    QVERIFY(list.Model()
                .data(list.Model().index(2, EntryListModel::kTime), Qt::DecorationRole)
                .isNull());
    list.SelectOnly(0);
    // A key press reaches the list only in an active window with the focus on the list, and both
    // are granted by the window system with some delay.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    QTest::keyClick(&list, Qt::Key_F2);
    QCOMPARE(list.SelectedRows(), std::vector<int>{1});
    Command(*m_window, Cmd::kNextMark)->trigger();
    QCOMPARE(list.SelectedRows(), std::vector<int>{3});
    Command(*m_window, Cmd::kNextMark)->trigger();
    // Row 3 has the last mark. Going on from there stays where it is and does not start again at
    // row 1.
    QCOMPARE(list.SelectedRows(), std::vector<int>{3});
    Command(*m_window, Cmd::kPreviousMark)->trigger();
    QCOMPARE(list.SelectedRows(), std::vector<int>{1});
    // Kept for the file: the same file opened again shows them.
    m_window->Trigger(Cmd::kClose);
    // The window is given up after the command has returned, so the reopening waits until it is
    // gone. Otherwise the marks could come from the document that is still open.
    QTRY_VERIFY(m_window->ActiveChild() == nullptr);
    ChildWindow* again = OpenSample();
    QVERIFY(again != nullptr);
    // The marks are kept as entry numbers. They equal the rows here because no filter hides
    // anything.
    QCOMPARE(again->Document().Marks().All(), (std::set<std::uint32_t>{1, 3}));
  }

  void timeToolbarTakesARowOfItsOwnWhenTheToolbarsDoNotFitInOne() {
    auto* mainBar = m_window->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
    auto* levelBar = m_window->findChild<QToolBar*>(QStringLiteral("levelToolbar"));
    auto* timeBar = m_window->findChild<QToolBar*>(QStringLiteral("timeToolbar"));
    QWidget* endTime = timeBar->findChild<QWidget*>(QStringLiteral("ctl_33005"));
    // The limit is computed from the widths the bars ask for, so the test does not depend on the
    // fonts or the style of the machine. 60 pixels less cannot hold the three bars, 40 more can.
    const int oneRow =
        mainBar->sizeHint().width() + levelBar->sizeHint().width() + timeBar->sizeHint().width();
    m_window->resize(oneRow - 60, 768);
    QTRY_VERIFY(timeBar->y() > mainBar->y());
    // A bar that is too narrow moves its last controls into an extension popup. The end time being
    // visible shows that the bar got its full width in both layouts.
    QVERIFY(endTime->isVisible());
    m_window->resize(oneRow + 40, 768);
    QTRY_COMPARE(timeBar->y(), mainBar->y());
    QVERIFY(endTime->isVisible());
  }

  void cellTextIsOneCutLine() {
    const std::string longText = "a\r\nb\tc" + std::string(300, 'x');
    const QString cell = EntryListModel::CellText(longText.c_str());
    // The line break and the tab become one blank each, so the line is "a b c" and 300 times "x",
    // 305 characters. It is cut to 250 and gets three dots: 253.
    QCOMPARE(cell.size(), 253);
    QVERIFY(cell.startsWith(QStringLiteral("a b cxx")));
    QVERIFY(cell.endsWith(QStringLiteral("x...")));
    QCOMPARE(EntryListModel::CellText("short\ttext"), QStringLiteral("short text"));
  }

  void parameterColumnsAppearWithTheirValuesAndGoAgainAndAreKept() {
    // The separator as it stands in the message text: a line of 80 equal signs and a heading,
    // followed by "name=value" pairs divided by commas.
    const std::string block = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";
    KlfBuilder log({"LOG", "App"}, {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Start"});
    log.Record(1, kTime, 1, 3, "login" + block + "port=80, user=ann");
    log.Record(1, kTime + 1, 1, 3, "no parameters");
    log.Record(1, kTime + 2, 1, 3, "logout" + block + "user=bob, x");
    ChildWindow* child = m_window->OpenDocument(
        QString::fromStdString(m_dir->Write("20120315083000.klf", log.bytes)));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    EntryListModel& model = list.Model();
    QVERIFY(QTest::qWaitFor([&model] { return model.rowCount() == 3; }, 5000));
    const auto cell = [&model](int row, int column) {
      return model.data(model.index(row, column), Qt::DisplayRole).toString();
    };
    QCOMPARE(model.columnCount(), int{EntryListModel::kColumnCount});
    QVERIFY(cell(0, EntryListModel::kText).endsWith(QStringLiteral("port=80, user=ann")));
    // Parameter names are collected while rows are painted. Without this picture the dialog could
    // have nothing to offer.
    list.grab();  // shows every row: their parameter names are met
    list.SelectOnly(2);
    // The command offers the names met; the answer checks "user" alone.
    QStringList offered;
    // Queued before the command, since the dialog keeps control until it is closed. It runs inside
    // the dialog, notes the names offered and accepts.
    QTimer::singleShot(0, [&offered] {
      auto* dialog = qobject_cast<ParameterColumnsDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* names = dialog->findChild<QListWidget*>(QStringLiteral("names"));
      for (int row = 0; row < names->count(); ++row) {
        offered << names->item(row)->text();
        if (names->item(row)->text() == QStringLiteral("user")) {
          names->item(row)->setCheckState(Qt::Checked);
        }
      }
      dialog->accept();
    });
    m_window->Trigger(Cmd::kParameterColumns);
    QCOMPARE(offered, (QStringList{QStringLiteral("port"), QStringLiteral("user")}));
    QCOMPARE(model.columnCount(), EntryListModel::kColumnCount + 1);
    QCOMPARE(model.headerData(EntryListModel::kColumnCount, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("user")));
    const QStringList users{cell(0, EntryListModel::kColumnCount),
                            cell(1, EntryListModel::kColumnCount),
                            cell(2, EntryListModel::kColumnCount)};
    // The "x" after the comma in row 2 has no equal sign, so it does not start a parameter of its
    // own and stays part of the value "bob, x". Row 1 has no parameters and gets an empty cell.
    QCOMPARE(users, (QStringList{QStringLiteral("ann"), QString(), QStringLiteral("bob, x")}));
    // While a parameter column is shown, the text column leaves out the whole parameter block,
    // including "port", which has no column. Taking the columns away brings the full text back, as
    // checked at the end.
    QCOMPARE(cell(0, EntryListModel::kText), QStringLiteral("login"));
    QCOMPARE(cell(1, EntryListModel::kText), QStringLiteral("no parameters"));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{2}));
    // The choice is kept for the lists opened later.
    ChildWindow* later = OpenSample("20120316083000.klf");
    QVERIFY(later != nullptr);
    // A list opened afterwards starts with the chosen column, even though its own entries have no
    // such parameter.
    QCOMPARE(later->List().Model().ParameterColumns(), QStringList{QStringLiteral("user")});
    model.SetParameterColumns({});
    QCOMPARE(model.columnCount(), int{EntryListModel::kColumnCount});
    QVERIFY(cell(0, EntryListModel::kText).endsWith(QStringLiteral("port=80, user=ann")));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{2}));
  }

  void listPlacesRowsByNumberForMouseKeysAndScrolling() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    // Rows taller than a third of the viewport: only some show, the rest need scrolling.
    list.SetRowHeight(list.viewport()->height() / 3 + 1);
    // Computed anew at each call, because scrolling changes where a row is.
    const auto cell = [&list](int row) {
      return list.visualRect(list.Model().index(row, EntryListModel::kText)).center();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell(1));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{1}));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(2));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 2}));
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.SelectedRows(), (std::vector<int>{4}));
    QVERIFY(list.TopRow() > 0);  // the last row was scrolled into view
    // Goes the other way round: the point computed for a row must lead back to the same row, also
    // after scrolling.
    for (int row = list.TopRow(); row < 5; ++row) {
      QCOMPARE(list.indexAt(cell(row)).row(), row);
    }
    // End made row 4 the anchor, so Shift+Up extends the selection to row 3 and keeps row 4.
    QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(list.SelectedRows(), (std::vector<int>{3, 4}));
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.SelectedRows(), (std::vector<int>{0}));
    QCOMPARE(list.TopRow(), 0);
  }

  void detailDialogMovesThroughRowsOrTheSelection() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    list.SelectOnly(1);
    {
      DetailDialog dialog(list);
      // The buttons are named by the letter that Move takes: N next, P previous, F first and L
      // last.
      const auto click = [&dialog](char button) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("move%1").arg(button)),
                          Qt::LeftButton);
      };
      QCOMPARE(dialog.ShownRow(), 1);
      click('N');
      QCOMPARE(dialog.ShownRow(), 2);
      // With one row selected the dialog goes through the whole list and takes the selection
      // along.
      QCOMPARE(list.SelectedRows(), std::vector<int>{2});
      click('L');
      QCOMPARE(dialog.ShownRow(), 4);
      QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("moveN"))->isEnabled());
      click('F');
      QCOMPARE(dialog.ShownRow(), 0);
      QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("moveP"))->isEnabled());
    }
    list.SetAutoScroll(true);
    // Switching auto scrolling on can select the last row. Clearing comes after it, so that
    // exactly rows 1 and 3 end up selected.
    list.clearSelection();
    list.selectionModel()->select(list.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->select(list.model()->index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    {
      DetailDialog dialog(list);
      QVERIFY(!list.AutoScroll());  // suspended while several rows are shown
      QCOMPARE(dialog.ShownRow(), 1);
      dialog.Move('N');
      QCOMPARE(dialog.ShownRow(), 3);
      // With several rows selected the dialog stays among them. Row 3 is the last of these, so a
      // further step changes nothing, although the list has a row 4.
      dialog.Move('N');
      QCOMPARE(dialog.ShownRow(), 3);
      QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 3}));
    }
    // The block above ended the dialog, and with it the suspension. The scope is needed for this
    // check.
    QVERIFY(list.AutoScroll());
  }

  void detailDialogFindsInTheText() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    list.SelectOnly(2);  // "app info and error"
    DetailDialog dialog(list);
    LogBookSettings::SetText("FindString", QStringLiteral("an"));
    // Each search starts from the text selected by the one before. In "app info and error" the
    // "an" is at 9, counted from 0, and the letter "r" at 14, 15 and 17. The five searches for it
    // below go to 14, 15, back to 14, then 15 and 17, and the sixth finds nothing.
    QVERIFY(dialog.FindInText(true));
    QCOMPARE(dialog.SelectedText(), QStringLiteral("an"));
    LogBookSettings::SetText("FindString", QStringLiteral("r"));
    QVERIFY(dialog.FindInText(true));  // after "an": the r of "error"
    QVERIFY(dialog.FindInText(true));
    QVERIFY(dialog.FindInText(false));  // before the second r: the first
    QVERIFY(dialog.FindInText(true));
    QVERIFY(dialog.FindInText(true));  // the last r
    ModalAnswerer answers;
    QVERIFY(!dialog.FindInText(true));
    LogBookSettings::SetText("FindString", QStringLiteral("App"));  // case-sensitive
    QVERIFY(!dialog.FindInText(false));
    QCOMPARE(answers.messages,
             (QStringList{QStringLiteral("Find Next|Cannot find the string 'r'."),
                          QStringLiteral("Find Previous|Cannot find the string 'App'.")}));
  }

  void optionsCreateWritesTheBuiltInTemplates() {
    OptionsDialog dialog(m_window.get());
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("create2")) != nullptr);
    // One line per kind of template: the file to create, the function with the built-in contents,
    // the setting for the place used last and the setting for the template in use.
    const struct {
      OptionsDialog::TemplateKind kind;
      const char* file;
      const std::string& (*content)();
      const char* sampleDir;
      const char* setting;
    } cases[] = {
        {OptionsDialog::kText, "t.txt", &BuiltinTemplateTXT, "SampleTemplateDirTXT",
         "TemplateFileTXT"},
        {OptionsDialog::kHtml, "h.htm", &BuiltinTemplateHTML, "SampleTemplateDirHTML",
         "TemplateFileHTML"},
        {OptionsDialog::kXml, "x.xml", &BuiltinTemplateXML, "SampleTemplateDirXML",
         "TemplateFileXML"},
    };
    for (const auto& one : cases) {
      // An existing file is put there first, so that the comparison also shows that its old
      // contents are replaced completely.
      const std::string path = m_dir->Write(one.file, "an older file");
      QVERIFY(dialog.CreateTemplate(one.kind, QString::fromStdString(path)));
      QCOMPARE(m_dir->Read(one.file), one.content());
      QCOMPARE(dialog.TemplatePath(one.kind), QString::fromStdString(path));
      QCOMPARE(LogBookSettings::Text(one.sampleDir), QString::fromStdString(path));
    }
    // A place where no file can be made: the message, and the field keeps its path.
    m_dir->Write("file", "x");
    {
      ModalAnswerer answers;
      // The name "file" belongs to an ordinary file, so nothing can be created below it, whatever
      // rights the user running the test has.
      QVERIFY(!dialog.CreateTemplate(OptionsDialog::kXml,
                                     QString::fromStdString(*m_dir / "file/x.xml")));
      QCOMPARE(answers.messages.size(), 1);
      QVERIFY(answers.messages[0].startsWith(QStringLiteral("Error|Can't write to '")));
    }
    QCOMPARE(dialog.TemplatePath(OptionsDialog::kXml), QString::fromStdString(*m_dir / "x.xml"));
    // The templates in use are compared only after the dialog has been accepted, while the last
    // places were already compared after each creation.
    dialog.accept();
    for (const auto& one : cases) {
      QCOMPARE(LogBookSettings::Text(one.setting), QString::fromStdString(*m_dir / one.file));
    }
  }

  void sendSplitArrangeIconsAndNextPane() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    // Send: the title and the file go to the mail program as separate arguments.
    std::filesystem::create_directories(*m_dir / "bin");
    const std::string record = *m_dir / "mail-arguments";
    // A small script takes the place of the mail program and writes its arguments one per line. It
    // writes to a second name and renames at the end, so the file waited for below is complete as
    // soon as it exists.
    const std::string mailer =
        m_dir->Write("bin/xdg-email", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part'\n" +
                                          "mv '" + record + ".part' '" + record + "'\n");
    std::filesystem::permissions(mailer, std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    // The directory with the script is put in front, so it is found before an installed program.
    // The old value is restored right after the command, so that later tests are not affected.
    qputenv("PATH", QByteArray::fromStdString(*m_dir / "bin") + ':' + path);
    Command(*m_window, Cmd::kSend)->trigger();
    qputenv("PATH", path);
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(record), 10000);
    // The title arrives without the blank that Title() has at its end. As each argument has its
    // own line, blanks inside the title show that it was not split.
    QCOMPARE(m_dir->Read("mail-arguments"),
             "--subject\nLog (15.03.2012 08:30:00)   [host - app - Chan]\n--attach\n" +
                 (*m_dir / "20120315083000.klf") + "\n");
    // F6 and Shift+F6 move the focus between the panes.
    child->List().setFocus();
    Command(*m_window, Cmd::kNextPane)->trigger();
    QVERIFY(child->Tree().hasFocus());
    Command(*m_window, Cmd::kPreviousPane)->trigger();
    QVERIFY(child->List().hasFocus());
    // Split: the bar follows the pointer; Escape puts it back, a click fixes it.
    const QList<int> sizes = child->sizes();
    // Sends a mouse event directly to the splitter, x in its own coordinates. Moves carry no
    // pressed button, because the bar follows the pointer without one.
    const auto pointerAt = [child](QEvent::Type type, int x) {
      QMouseEvent event(type, QPointF(x, 10), child->mapToGlobal(QPointF(x, 10)),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(child, &event);
    };
    Command(*m_window, Cmd::kSplit)->trigger();
    QVERIFY(child->Splitting());
    pointerAt(QEvent::MouseMove, 300);
    QCOMPARE(child->sizes().constFirst(), 300);
    QTest::keyClick(child, Qt::Key_Escape);
    QVERIFY(!child->Splitting());
    // Escape restores the widths from before the command and not those of the last move.
    QCOMPARE(child->sizes(), sizes);
    Command(*m_window, Cmd::kSplit)->trigger();
    pointerAt(QEvent::MouseMove, 280);
    QTest::keyClick(child, Qt::Key_Right);
    // The press decides the final place: 260, whatever the earlier move to 280 and the arrow key
    // did. It also ends the splitting, so the move to 400 changes nothing.
    pointerAt(QEvent::MouseButtonPress, 260);
    QVERIFY(!child->Splitting());
    pointerAt(QEvent::MouseMove, 400);  // no longer followed
    QCOMPARE(child->sizes().constFirst(), 260);
    // Arrange Icons lines the minimised windows up from the lower left corner, row above row.
    QWidget area;
    area.resize(500, 400);
    QList<QWidget*> icons;
    for (int i = 0; i < 3; ++i) {
      icons << new QWidget(&area);
      icons.back()->resize(200, 30 + i);
    }
    // Two windows of 200 fit into the width of 500 and a third does not. Each sits on the lower
    // edge of its row: 400 - 30 = 370 and 400 - 31 = 369. The next row begins above the tallest of
    // the first, so the third window is at 400 - 31 - 32 = 337.
    MainWindow::LineUpFromBottomLeft(icons, area.rect());
    QCOMPARE(icons[0]->geometry(), QRect(0, 370, 200, 30));
    QCOMPARE(icons[1]->geometry(), QRect(200, 369, 200, 31));
    QCOMPARE(icons[2]->geometry(), QRect(0, 400 - 31 - 32, 200, 32));
  }

  void filterTreeEditingAndItsRefusals() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    FilterTreeView& tree = child->Tree();
    LogBookDocument& document = child->Document();
    CCFilterStore& filters = document.Filters();
    {
      // Four answers serve three commands: after the refused "P" the third command asks again and
      // takes "R".
      ModalAnswerer answers(
          {QStringLiteral("  P  "), QStringLiteral("Q"), QStringLiteral("P"), QStringLiteral("R")});
      tree.setCurrentItem(tree.topLevelItem(2));
      Command(*m_window, Cmd::kNewFilter)->trigger();  // "P", trimmed
      Command(*m_window, Cmd::kNewFilter)->trigger();  // "Q"
      Command(*m_window, Cmd::kNewFilter)->trigger();  // "P" again: refused, then "R"
      QCOMPARE(answers.messages, QStringList{QStringLiteral("Error|Filter already exists.")});
    }
    QCOMPARE(filters.Subfilters().size(), 3u);
    CCLogFilter* p = filters.FindSubfilter("P");
    CCLogFilter* q = filters.FindSubfilter("Q");
    QVERIFY(p && q);
    // Q now refers to P. This is the first half of the cycle that the paste below tries to close.
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilterReference>(p), *q).ok);
    // A reference to Q inside P would close a cycle.
    {
      ModalAnswerer answers;
      QApplication::clipboard()->setText(QStringLiteral("R:(Q)"));
      tree.SelectFilter(p);
      Command(*m_window, Cmd::kPasteAsChild)->trigger();
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Error|Cyclic filter references not allowed.")});
    }
    // The refused paste leaves nothing behind in P.
    QVERIFY(p->Subfilters().empty());
    // Renaming Q to an existing name.
    {
      ModalAnswerer answers({QStringLiteral("R")});
      tree.SelectFilter(q);
      Command(*m_window, Cmd::kRenameFilter)->trigger();
      QCOMPARE(
          answers.messages,
          QStringList{QStringLiteral("Error|Can't rename filter.\nFilter 'R' already exists.")});
    }
    QCOMPARE(q->GetName(), std::string("Q"));
    // Moving P below its own subfilter.
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilterString>("x"), *p).ok);
    // The document reports a refusal in its result and shows no box, so no answerer is needed
    // here.
    const CCFilterResult moved = document.MoveFilter(*p, *p->Subfilters().front());
    QCOMPARE(QString::fromStdString(moved.message),
             QStringLiteral("Cannot move filter to subfilter."));
    // Copy and paste a custom filter: a unique name, the same subfilters.
    tree.SelectFilter(p);
    QVERIFY(child->Tree().Command(Cmd::kCopy));  // Copy of the focused tree
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("F:(P)\r\n\tS:(x)"));
    tree.setCurrentItem(tree.topLevelItem(2));
    Command(*m_window, Cmd::kPasteAsChild)->trigger();
    // The name "P" is taken, so the copy gets a number. It also becomes the current item, which
    // the next check reads.
    QVERIFY(filters.FindSubfilter("P - 1") != nullptr);
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("P - 1"));
    // Negate the string filter; the tree shows the new label.
    tree.SelectFilter(p->Subfilters().front().get());
    Command(*m_window, Cmd::kNegateFilter)->trigger();
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("(NOT \"x\")"));
    // A filter-set file whose references form a cycle is refused with the same text.
    const std::string cyclic =
        m_dir->Write("cyclic.kfl", "[FILTER-DATA]\r\nF:(A)\r\n\tR:(B)\r\nF:(B)\r\n\tR:(A)\r\n");
    const CCFilterResult loaded = document.LoadFilterSet(QString::fromStdString(cyclic));
    QCOMPARE(QString::fromStdString(loaded.message),
             QStringLiteral("Cyclic filter references not allowed."));
    // A refused file leaves the document with no filters at all: P, Q, R and the copy are gone as
    // well. The pointers p and q must not be used from here on.
    QVERIFY(filters.Subfilters().empty());
  }

  void createFilterFromSelectionAndSelectFilterResult() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    FilterTreeView& tree = child->Tree();
    CCFilterStore& filters = child->Document().Filters();
    list.SetAutoScroll(false);
    list.SelectOnly(2);  // App / Stop
    list.selectionModel()->select(list.model()->index(4, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree.setCurrentItem(tree.topLevelItem(2));
    Command(*m_window, Cmd::kCreateFilterFromSelection)->trigger();
    CCLogFilter* made = filters.FindSubfilter("New Filter");
    QVERIFY(made != nullptr);
    std::string text;
    made->AppendText(text, true, 0);
    // Both selected rows are App / Stop, so they share one module with one case instead of giving
    // two equal branches.
    QCOMPARE(QString::fromStdString(text),
             QStringLiteral("F:(New Filter)\r\n\tM:(App)\r\n\t\tC:(Stop)"));
    // F4 on the module "Net" of the module group selects the Net rows only.
    QTreeWidgetItem* modules = tree.topLevelItem(0);
    // The modules are reported as the file is read, so their items are waited for. They stand in
    // the order of their numbers: LOG, App, Net.
    QTRY_COMPARE(modules->childCount(), 3);
    tree.setCurrentItem(modules->child(2));
    Command(*m_window, Cmd::kSelectFilterResult)->trigger();
    QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 3}));
    tree.setCurrentItem(modules->child(1));
    Command(*m_window, Cmd::kSelectFilterResultPlus)->trigger();
    // The plus form adds to the selection: rows 0, 2 and 4 of App join rows 1 and 3 of Net. The
    // plain form above replaced what was selected before.
    QCOMPARE(list.SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
  }

  void filterDragAndDropFollowsThePlacementRules() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    FilterTreeView& tree = child->Tree();
    LogBookDocument& document = child->Document();
    CCFilterStore& filters = document.Filters();
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilter>("A"), filters).ok);
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilter>("B"), filters).ok);
    CCLogFilter* a = filters.FindSubfilter("A");
    CCLogFilter* b = filters.FindSubfilter("B");
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilterString>("s"), *a).ok);
    // A move keeps the filter object, so s stays usable through the drags below even when its
    // parent changes.
    CCLogFilter* s = a->Subfilters().front().get();
    QVERIFY(document.AddFilter(std::make_unique<CCLogFilterModule>("Net", 2), *s).ok);
    // Room for the items used below, as the points are taken from their rectangles on screen.
    tree.resize(300, 600);
    // Finds the item by selecting the filter, so the current item changes as a side effect. Items
    // are looked up anew for each drag and not kept, since editing the filters may rebuild them.
    const auto itemOf = [&tree](const CCLogFilter* filter) {
      tree.SelectFilter(filter);
      return tree.currentItem();
    };
    // Points of an item: its middle, 1 pixel inside its upper and its lower edge.
    const auto into = [&tree](QTreeWidgetItem* item) { return tree.visualItemRect(item).center(); };
    const auto before = [&tree](QTreeWidgetItem* item) {
      return tree.visualItemRect(item).topLeft() + QPoint(20, 1);
    };
    const auto after = [&tree](QTreeWidgetItem* item) {
      return tree.visualItemRect(item).bottomLeft() + QPoint(20, -1);
    };
    QTreeWidgetItem* customGroup = tree.topLevelItem(2);
    QCOMPARE(tree.PlaceAt(before(itemOf(b))), FilterTreeView::DropPlace::kBefore);
    QCOMPARE(tree.PlaceAt(after(itemOf(b))), FilterTreeView::DropPlace::kAfter);
    QCOMPARE(tree.PlaceAt(into(itemOf(b))), FilterTreeView::DropPlace::kInto);

    // A module name onto the group: wrapped into a new custom filter, twice with unique names.
    QTRY_COMPARE(tree.topLevelItem(0)->childCount(), 3);
    for (const char* name : {"New Filter", "New Filter - 1"}) {
      LogBookDragData module(document, std::make_unique<CCLogFilterModule>("App", 1));
      // The group holds custom filters only, so a module dropped there is wrapped into a new one.
      // The second round meets the name of the first and has to choose another.
      QCOMPARE(DragTo(tree, module, into(customGroup)), Qt::CopyAction);
      CCLogFilter* made = filters.FindSubfilter(name);
      QVERIFY(made != nullptr);
      QCOMPARE(TextOf(*made), QStringLiteral("F:(%1)\r\n\tM:(App)").arg(QLatin1String(name)));
    }
    // A top-level custom filter dropped into another: a reference, the original stays.
    QCOMPARE(DragTo(tree, LogBookDragData(document, *a), into(itemOf(b))), Qt::LinkAction);
    QCOMPARE(TextOf(*b), QStringLiteral("F:(B)\r\n\tR:(A)"));
    QCOMPARE(filters.FindSubfilter("A"), a);
    // Refused: a string filter onto the group; a move below its own subfilter, with the text.
    QCOMPARE(DragTo(tree, LogBookDragData(document, *s), into(customGroup)), Qt::IgnoreAction);
    {
      ModalAnswerer answers;
      QTreeWidgetItem* net = itemOf(s->Subfilters().front().get());
      // The result is not used: what counts is the message and that s still belongs to A
      // afterwards.
      DragTo(tree, LogBookDragData(document, *s), into(net));
      QCOMPARE(answers.messages,
               QStringList{QStringLiteral("Error|Cannot move filter to subfilter.")});
    }
    QCOMPARE(s->GetParent(), a);
    // A string filter at the upper edge of a top-level filter moves into it, last.
    QCOMPARE(DragTo(tree, LogBookDragData(document, *s), before(itemOf(b))), Qt::MoveAction);
    QCOMPARE(TextOf(*b), QStringLiteral("F:(B)\r\n\tR:(A)\r\n\tS:(s)\r\n\t\tM:(Net)"));
    QVERIFY(a->Subfilters().empty());
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("\"s\""));
    // With Ctrl it is copied, subfilters and all.
    QCOMPARE(DragTo(tree, LogBookDragData(document, *s), into(itemOf(a)), Qt::ControlModifier),
             Qt::CopyAction);
    QCOMPARE(TextOf(*a), QStringLiteral("F:(A)\r\n\tS:(s)\r\n\t\tM:(Net)"));
    // B keeps the reference and s, which shows that Ctrl copied and did not move.
    QCOMPARE(b->Subfilters().size(), 2u);
    // A custom filter at the lower edge of a top-level one moves behind it.
    QCOMPARE(DragTo(tree, LogBookDragData(document, *a), after(itemOf(b))), Qt::MoveAction);
    // A was made before B, so directly behind B is a real change of order.
    QCOMPARE(filters.PositionOf(b) + 1, filters.PositionOf(a));
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("B"));

    // Tree to list: a top-level filter is assigned; a subfilter is not taken.
    EntryListView& list = child->List();
    const QPoint inList = list.viewport()->rect().center();
    QCOMPARE(DragTo(list, LogBookDragData(document, *s), inList), Qt::IgnoreAction);
    QVERIFY(list.AssignedFilter() == nullptr);
    QCOMPARE(DragTo(list, LogBookDragData(document, *b), inList), Qt::LinkAction);
    QCOMPARE(list.AssignedFilter(), b);
    // Released so that the list shows all rows again and row 1 below is Net / Start.
    Command(*m_window, Cmd::kReleaseFilter)->trigger();
    // List to tree: the selected rows make filters at the item they are dropped on.
    list.SelectOnly(1);  // Net / Start
    QCOMPARE(DragTo(tree, LogBookDragData(document, list), into(itemOf(a))), Qt::CopyAction);
    CCLogFilter* made = filters.FindSubfilter("New Filter - 2");
    QVERIFY(made != nullptr);
    QCOMPARE(TextOf(*made), QStringLiteral("F:(New Filter - 2)\r\n\tM:(Net)\r\n\t\tC:(Start)"));
    // The filter made from the rows stands in the store under its own name, and A receives a
    // reference to it. The reference comes first, in front of the copy of s that A already had.
    QCOMPARE(a->Subfilters().front()->GetKind(), CCLogFilter::kReference);

    // Nothing of another document or of another program is taken.
    ChildWindow* other = OpenSample("20120315083001.klf");
    QVERIFY(other != nullptr);
    CCFilterStore& otherFilters = other->Document().Filters();
    QVERIFY(other->Document().AddFilter(std::make_unique<CCLogFilter>("C"), otherFilters).ok);
    const std::size_t count = filters.Subfilters().size();
    QCOMPARE(DragTo(tree, LogBookDragData(other->Document(), *otherFilters.FindSubfilter("C")),
                    into(customGroup)),
             Qt::IgnoreAction);
    QCOMPARE(
        DragTo(list, LogBookDragData(other->Document(), *otherFilters.FindSubfilter("C")), inList),
        Qt::IgnoreAction);
    QMimeData foreign;
    // This is the text form that Paste accepts from the clipboard. As dragged data it is refused,
    // because plain text does not come from a document of this viewer.
    foreign.setText(QStringLiteral("F:(D)"));
    QCOMPARE(DragTo(tree, foreign, into(customGroup)), Qt::IgnoreAction);
    QCOMPARE(filters.Subfilters().size(), count);
  }

  void exportWritesTheShownRowsInTheFormatOfTheExtension() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    // Only rows 0 and 4 have Info alone and disappear. Row 2 has Info and Error and stays because
    // of Error.
    Command(*m_window, Cmd::kLevelInfo)->trigger();  // Warning, Error, Alarm: rows 1, 2, 3
    QTRY_COMPARE(list.Model().rowCount(), 3);
    const QString klf = QString::fromStdString(*m_dir / "out.klf");
    // The ranges count the rows as shown, both ends included, so 0 to 2 gives three entries.
    QVERIFY(ExportRunner::Run(&list, child->Document(), list.ViewPort(), {{0, 2}}, klf));
    CCLogStore back(99, nullptr, false);
    QVERIFY(back.OpenLogFile(klf.toStdString().c_str()));
    back.PollFiles();
    QCOMPARE(back.GetEntryCount(), 3u);
    // The extension is in capitals, so the choice of the format must not depend on letter case.
    // Shown row 2 is row 3 of the log, "net alarm"; "net warns" is shown row 0 and must be
    // missing.
    const QString html = QString::fromStdString(*m_dir / "out.HTM");
    QVERIFY(ExportRunner::Run(&list, child->Document(), list.ViewPort(), {{2, 2}}, html));
    const std::string written = m_dir->Read("out.HTM");
    QVERIFY(written.find("<") != std::string::npos);
    QVERIFY(written.find("net alarm") != std::string::npos);
    QVERIFY(written.find("net warns") == std::string::npos);
    ModalAnswerer answers;
    // Below a file nothing can be created.
    m_dir->Write("file", "x");
    QVERIFY(!ExportRunner::Run(&list, child->Document(), list.ViewPort(), {{0, 0}},
                               QString::fromStdString(*m_dir / "file/out.txt")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages[0].startsWith(QStringLiteral("Error|Can't write to '")));
  }

  void liveChannelRowsArriveWhileAWriterLogs() {
    // The writer switches to a new file every dozen messages; Append Log follows it.
    QProcess writer;
    // The writer is a separate program whose path comes from the build. It logs into the same
    // directory while this test reads. The last message it is expected to write is number 39.
    writer.start(QStringLiteral(KLF_TEST_WRITER),
                 {QString::fromStdString(m_dir->Path()), QStringLiteral("1"), QStringLiteral("40"),
                  QStringLiteral("150")});
    QVERIFY(writer.waitForStarted());
    const std::string channel = *m_dir / "Live";
    QTRY_VERIFY_WITH_TIMEOUT(!CCLogStore::FindLatestLog(channel).empty(), 10000);
    m_window->OpenPath(QString::fromStdString(CCLogStore::FindLatestLog(channel)));
    ChildWindow* child = m_window->ActiveChild();
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_VERIFY_WITH_TIMEOUT(list.Model().rowCount() > 0, 5000);
    // The channel is remembered and not the single file, as the writer goes on to newer files.
    QCOMPARE(m_window->LastLogPath(), QString::fromStdString(channel));
    std::vector<int> counts{list.Model().rowCount()};
    QVERIFY2(
        QTest::qWaitFor(
            [&] {
              // Append Log is triggered on each round of waiting, because a new file can begin at
              // any moment. Each change of the count is noted as one step.
              Command(*m_window, Cmd::kAppendLog)->trigger();
              if (list.Model().rowCount() != counts.back())
                counts.push_back(list.Model().rowCount());
              const int last = list.Model().rowCount() - 1;
              // The check for an empty list comes first, since there is no last entry to read
              // then. The blank after the number keeps longer numbers that begin with 39 from
              // matching.
              return last >= 0 && std::string(list.ViewPort().GetEntry(last).GetText())
                                      .starts_with("message 39 ");
            },
            30000),
        qPrintable(QStringLiteral("rows %1 in %2 steps").arg(counts.back()).arg(counts.size())));
    // Rows came in several steps, and auto scrolling kept the last one selected.
    QVERIFY(counts.size() > 2);
    QCOMPARE(list.SelectedRows(), std::vector<int>{list.Model().rowCount() - 1});
    QVERIFY(child->Document().Title().contains(QStringLiteral(" +")));
    writer.waitForFinished(20000);
    QCOMPARE(writer.exitCode(), 0);
  }

  void eventsOfAClosedDocumentAreDropped() {
    ChildWindow* child = OpenSample();
    QVERIFY(child != nullptr);
    // Both numbers are copied while the document lives. The events carry only these numbers, so
    // they can outlast the window they were meant for.
    const int storeId = child->Document().Store().GetId();
    const int viewPortId = child->List().ViewPort().GetId();
    // Events posted before and after the close wait in the queue while the document goes.
    for (int code : {LogEvent::kEntriesAppended, LogEvent::kViewPortRebuilt, LogEvent::kHeaderRead,
                     LogEvent::kModuleAdded}) {
      QCoreApplication::postEvent(m_window.get(), new LogEvent(code, viewPortId, storeId));
    }
    m_window->MdiArea()->closeAllSubWindows();
    QCoreApplication::postEvent(m_window.get(),
                                new LogEvent(LogEvent::kEntriesAppended, viewPortId, storeId));
    // The order matters: this deletes the closed window while the posted events are still queued,
    // and the next line delivers them when their numbers belong to nothing any more. The event
    // queue owns the events, so they are not deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the document goes
    QCoreApplication::processEvents();
    QVERIFY(m_window->ActiveChild() == nullptr);
    QVERIFY(OpenSample("20120315083001.klf") != nullptr);  // the window still works
  }

  void openLogDialogShowsTheChannelAndSelectsTheNewestFile() {
    const std::string channel = *m_dir / "Chan";
    const std::string day = channel + "/LOG_2012_03_15";
    std::filesystem::create_directories(day + "/RUN20120315083000");
    std::filesystem::create_directories(day + "/RUN20120315090000");
    // The contents are no real log. The dialog is expected to work from the names of the folders
    // and files and from the sizes. 1023 bytes are shown as 0 KB and the 2047 of the newer file as
    // 1 KB: sizes are rounded down.
    m_dir->Write("Chan/LOG_2012_03_15/RUN20120315083000/20120315083000.klf",
                 std::string(1023, 'x'));
    const std::string newest = m_dir->Write(
        "Chan/LOG_2012_03_15/RUN20120315090000/20120315090000.klf", std::string(2047, 'x'));
    OpenLogDialog dialog(QString::fromStdString(newest), nullptr);
    // The dialog was given a file three levels down and goes back up to the channel. Directories
    // end in a slash, which the comparisons include.
    QCOMPARE(dialog.Directory(), QString::fromStdString(channel + "/"));
    QTreeWidgetItem* current = dialog.Tree()->currentItem();
    QVERIFY(current != nullptr);
    QCOMPARE(current->text(0), QStringLiteral("BEGIN   15.03.2012   09:00:00   (1 KB)"));
    QCOMPARE(current->parent()->text(0), QStringLiteral("RUN 09:00:00"));
    QCOMPARE(current->parent()->parent()->text(0), QStringLiteral("15.03.2012"));
    QCOMPARE(OpenLogDialog::Label(QStringLiteral("20120315083000.klf"), 1023),
             QStringLiteral("BEGIN   15.03.2012   08:30:00   (0 KB)"));
    // The folder of a run leads to the same channel folder, not only the path of a file.
    QCOMPARE(OpenLogDialog::NormaliseDirectory(QString::fromStdString(day + "/RUN20120315083000")),
             QString::fromStdString(channel + "/"));
    dialog.accept();
    QCOMPARE(dialog.SelectedFile(), QString::fromStdString(newest));
    QCOMPARE(LogBookSettings::Text("LastLogChannelDir_0"), QString::fromStdString(channel + "/"));
  }

  void aSecondStartHandsItsPathsOver() {
    // The process number in the name keeps test runs at the same time, and a viewer in use, from
    // taking each other's paths.
    const QString name =
        QStringLiteral("orxlogbook-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::PathsReceived);
    SingleInstance second(name);
    QVERIFY(second.HandOver({QStringLiteral("/tmp/a.klf"), QStringLiteral("/tmp/b.klf")}));
    // The paths come in through the event loop, so they are waited for. They arrive as one signal
    // with both paths in the order given.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received[0][0].toStringList(),
             (QStringList{QStringLiteral("/tmp/a.klf"), QStringLiteral("/tmp/b.klf")}));
    SingleInstance nobody(name + QStringLiteral("-none"));
    // Nobody listens under this name. The false result tells the caller that it has to open the
    // files itself.
    QVERIFY(!nobody.HandOver({QStringLiteral("/tmp/a.klf")}));
  }
};

// Supplies main with an application object for the widgets and runs the slots of the class. The
// generated file is included below because a class with Q_OBJECT that is defined in a source file
// needs its meta-object code in the same unit.
QTEST_MAIN(LogBookWindowTest)
#include "LogBookWindowTest.moc"
