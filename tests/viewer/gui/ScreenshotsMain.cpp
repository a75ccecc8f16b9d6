// Takes the pictures of the viewer for the documentation: the main window with a document and a
// filter tree, the same smaller with parameter columns, the Open Logfile dialog, the Detail dialog
// and the Options dialog, a search with every match marked, level colours with marks, and a merged
// timeline of two logs, saved as PNG files.
//
// Usage (under an X server, for example xvfb-run): viewer_gui_screenshots <output directory>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "support/TempDir.h"
#include "viewer/KlfBuilder.h"
#include "viewer/gui/ChildWindow.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/DetailDialog.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/FilterTreeView.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MainWindow.h"
#include "viewer/gui/OpenLogDialog.h"
#include "viewer/gui/OptionsDialog.h"

namespace {

// Writes sixty records into each of two run folders under Shop and returns the path of the later
// run's file. Both files get the same bytes; the earlier run is there so that the Open Logfile
// dialog, which main points at Shop, has more than one run below it.
std::string SampleRun(const TempDir& dir) {
  std::string log;
  // Records name their module and case by position in these lists, counted from 0: module 2 is
  // "Database" and case 4 is "Request". The filters in main use the same two numbers, so a new
  // order here has to be carried over there.
  AppendKlfHeader(log, {.logInfo = "",
                        .computer = "shop-01",
                        .application = "shopd",
                        .channel = "ShopServer",
                        .modules = {"LOG", "Server", "Database", "Network"},
                        .cases = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Startup",
                                  "Request", "Shutdown"}});
  const std::int64_t start = 1331800200;
  // Sets the parameters apart from the message text. The rows that carry this block supply the
  // names method, ms, path and table for the picture with parameter columns.
  const std::string parameters = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";
  const std::string texts[] = {
      "listening on port 8080",
      "connection pool ready (8 connections)",
      "request GET /orders took 12 ms" + parameters + "method=GET, ms=12, path=/orders",
      "slow query: 840 ms" + parameters + "ms=840, table=orders",
      "peer 10.0.0.7 closed the connection",
      "disk almost full: 96 %",
      "request POST /orders took 31 ms" + parameters + "method=POST, ms=31, path=/orders",
      "replication lag 4 s"};
  // Runs parallel to texts: levels[k] belongs to texts[k]. Both need eight items, as the loop
  // takes i % 8 as the index of either.
  const short levels[] = {1, 1, 1, 2, 2, 8, 1, 4};
  // main waits for exactly 60 rows before it goes on, so the two numbers must change together.
  for (int i = 0; i < 60; ++i) {
    const int kind = i % 8;
    // The case index is 3 (Startup) for the first record, 5 (Shutdown) for the last and 4
    // (Request) between them. Record 59, for example, has kind 3, so it gets level 2, module 1 + 0
    // = 1 and case 3 + 1 + 1 = 5.
    log += KlfBuilder::RecordBytes(levels[kind], start + i * 7, 1 + kind % 3,
                                   3 + (i == 0 ? 0 : 1 + (i == 59)), texts[kind]);
  }
  const std::string run = "Shop/LOG_2012_03_15/RUN20120315083000";
  std::filesystem::create_directories(dir / run);
  dir.Write("Shop/LOG_2012_03_15/RUN20120315083000/20120315083000.klf", log);
  std::filesystem::create_directories(dir / "Shop/LOG_2012_03_15/RUN20120315071500");
  dir.Write("Shop/LOG_2012_03_15/RUN20120315071500/20120315071500.klf", log);
  return dir / "Shop/LOG_2012_03_15/RUN20120315083000/20120315083000.klf";
}

// A client's log and a server's, their requests and answers interleaved in time; the paths.
QStringList ClientAndServer(const TempDir& dir) {
  const std::int64_t start = 1331800200;
  std::string client;
  AppendKlfHeader(client, {.logInfo = "",
                           .computer = "desk-07",
                           .application = "shop-client",
                           .channel = "ClientLog",
                           .modules = {"LOG", "Ui", "Http"},
                           .cases = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Request"}});
  std::string server;
  AppendKlfHeader(server, {.logInfo = "",
                           .computer = "shop-01",
                           .application = "shopd",
                           .channel = "ShopServer",
                           .modules = {"LOG", "Server", "Database"},
                           .cases = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Request"}});
  const char* const orders[] = {"GET /orders", "POST /orders", "GET /orders/17", "DELETE /cart"};
  // A round takes four of its five seconds: the client sends at 0, the server logs the request at
  // 1 and the query at 2, and the client logs the answer at 3. Rounds therefore never overlap, and
  // each file is in time order by itself while the merged rows switch between the logs.
  for (int i = 0; i < 12; ++i) {
    const std::string order = orders[i % 4];
    const std::int64_t time = start + i * 5;
    client += KlfBuilder::RecordBytes(1, time, 1 + i % 2, 3, "sending " + order);
    server += KlfBuilder::RecordBytes(1, time + 1, 1, 3, "request " + order);
    // Rounds 3, 7 and 11, the DELETE /cart ones, get level 2 and a duration, so the server's log
    // is not all of one level.
    server += KlfBuilder::RecordBytes(i % 4 == 3 ? 2 : 1, time + 2, 2, 3,
                                      "query for " + order + (i % 4 == 3 ? " took 840 ms" : ""));
    client += KlfBuilder::RecordBytes(1, time + 3, 2, 3, "answer to " + order + ": 200");
  }
  return {QString::fromStdString(dir.Write("client.klf", client)),
          QString::fromStdString(dir.Write("server.klf", server))};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Wrong usage ends with 2, a document or timeline that does not open or fill with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  LevelImages::SelectIconTheme();
  // The folder has to exist already: QDir only builds paths here and creates nothing.
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // Declared before the window and so destroyed after it: the log files and settings outlive the
  // window that uses them.
  TempDir dir;
  // Set before the MainWindow is made, so that the pictures neither depend on the user's own
  // settings nor change them.
  qputenv("ORX_USER_SETTINGS_DIR", QByteArray::fromStdString(dir / "settings"));
  const std::string path = SampleRun(dir);

  MainWindow window;
  window.resize(1400, 800);
  window.show();
  ChildWindow* child = window.OpenDocument(QString::fromStdString(path));
  if (child == nullptr) return 1;
  // The rows arrive while the event loop runs, so this waits for the full count instead of reading
  // it once.
  if (!QTest::qWaitFor([child] { return child->List().Model().rowCount() == 60; }, 5000)) return 1;
  // qWait keeps handling events, which gives the window time to lay out and paint before it is
  // grabbed; the later waits do the same.
  QTest::qWait(300);
  LogBookDocument& document = child->Document();
  CCFilterStore& filters = document.Filters();
  auto problems = std::make_unique<CCLogFilter>("Problems");
  // The plain pointer is taken before the unique_ptr is moved into the document, as it is needed
  // afterwards as the parent of two filters, as the target of a reference and for the selection in
  // the tree.
  CCLogFilter* problemFilter = problems.get();
  document.AddFilter(std::move(problems), filters);
  document.AddFilter(std::make_unique<CCLogFilterModule>("Database", 2), *problemFilter);
  auto slow = std::make_unique<CCLogFilterString>("slow");
  document.AddFilter(std::move(slow), *problemFilter);
  auto requests = std::make_unique<CCLogFilter>("Requests");
  CCLogFilter* requestFilter = requests.get();
  document.AddFilter(std::move(requests), filters);
  document.AddFilter(std::make_unique<CCLogFilterCase>("Request", 4), *requestFilter);
  document.AddFilter(std::make_unique<CCLogFilterReference>(problemFilter), *requestFilter);
  child->List().SetAutoScroll(false);
  // Row 19 is a "slow query" record (19 % 8 = 3), so the selected row contains the word the string
  // filter under Problems is made with.
  child->List().SelectOnly(19);
  child->Tree().SelectFilter(problemFilter);
  QTest::qWait(300);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-main.png")));

  // A smaller screen with the parameter columns the rows shown so far name.
  window.resize(1024, 768);
  EntryListModel& model = child->List().Model();
  model.SetParameterColumns(model.SeenParameterNames());
  QTest::qWait(300);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-parameters.png")));
  // Columns and size go back to what they were, as the later pictures of the main window are taken
  // at 1400 x 800 without parameter columns.
  model.SetParameterColumns({});
  window.resize(1400, 800);

  OpenLogDialog open(QString::fromStdString(dir / "Shop"), &window);
  // show() returns at once, where exec() would wait here for someone to close the dialog.
  open.show();
  QTest::qWait(300);
  open.grab().save(out.filePath(QStringLiteral("orxlogbook-open.png")));
  open.close();

  // Row 3 is the first record with both a slow query and parameters. It is selected before the
  // dialog is built from the list.
  child->List().SelectOnly(3);
  DetailDialog detail(child->List());
  detail.show();
  QTest::qWait(300);
  detail.grab().save(out.filePath(QStringLiteral("orxlogbook-detail.png")));
  detail.close();

  OptionsDialog options(&window);
  options.findChild<QTabWidget*>()->setCurrentIndex(1);  // the export templates
  options.show();
  QTest::qWait(300);
  options.grab().save(out.filePath(QStringLiteral("orxlogbook-options.png")));
  options.close();

  // Every match of a search marked and counted, letter case aside.
  EntryListView& list = child->List();
  // FindNext is given no text: what to look for goes through the settings, which therefore have to
  // be written first. The capitals show that case is ignored, as the log has only "request GET"
  // and "request POST" in its texts.
  LogBookSettings::SetText("FindString", QStringLiteral("REQUEST"));
  LogBookSettings::SetNumber("FindMatchCase", 0);
  LogBookSettings::SetNumber("FindHighlightAll", 1);
  list.SelectOnly(0);
  list.FindNext(true);
  QTest::qWait(500);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-search.png")));

  // A regular expression: its matches marked, not the pattern's text.
  LogBookSettings::SetText("FindString", QStringLiteral("\\d+ (ms|s|%)"));
  // The pattern finds "12 ms", "840 ms", "96 %" and "4 s", but not "8 connections" or the port
  // 8080.
  LogBookSettings::SetNumber("FindRegex", 1);
  list.SelectOnly(0);
  list.FindNext(true);
  QTest::qWait(500);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-search-regex.png")));
  LogBookSettings::SetText("FindString", QStringLiteral("REQUEST"));
  LogBookSettings::SetNumber("FindRegex", 0);

  // Level colours and marks.
  LogBookSettings::SetNumber("FindHighlightAll", 0);
  list.FindNext(true);
  window.Trigger(Cmd::kLevelColours);
  // The command takes no row, so each one is selected before its mark is toggled. Row 3 has level
  // 2, rows 5 and 13 have level 8.
  for (int row : {3, 5, 13}) {
    list.SelectOnly(row);
    window.Trigger(Cmd::kToggleMark);
  }
  // Moves the selection to an unmarked row of level 1, so that it covers none of the marks.
  list.SelectOnly(14);
  QTest::qWait(300);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-levels-marks.png")));

  // A merged timeline of a client's log and a server's.
  if (window.OpenMergedTimeline(ClientAndServer(dir)) == nullptr) return 1;
  QTest::qWait(300);
  window.grab().save(out.filePath(QStringLiteral("orxlogbook-merged.png")));
  return 0;
}
