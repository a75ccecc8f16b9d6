// Drives the viewer's windows offscreen over the files of a run: appending files after the
// first ones were rotated away.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "engine/store/KlfEncoding.h"
#include "support/TempDir.h"
#include "viewer/KlfBuilder.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/gui/ChildWindow.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MainWindow.h"
#include "viewer/gui/MergedTimelineModel.h"
#include "viewer/gui/MergedTimelineWindow.h"
#include "viewer/gui/ModalAnswerer.h"
#include "viewer/gui/WindowTestSupport.h"

namespace {

constexpr const char* kRun = "Chan/LOG_2024_03_01/RUN20240301100000";

// The texts of every row of a list, read through new handles.
QStringList RowTexts(EntryListView& list) {
  QStringList texts;
  for (int row = 0; row < list.Model().rowCount(); ++row)
    texts << QString::fromUtf8(list.ViewPort().GetEntry(row).GetText());
  return texts;
}

// A log of the application with one module of its own, "<application> module" (index 1), and the
// records (time, text).
std::string LogOf(const std::string& application,
                  std::vector<std::pair<std::int64_t, std::string>> records) {
  std::string bytes;
  AppendKlfHeader(bytes, {.logInfo = "",
                          .computer = "host",
                          .application = application,
                          .channel = "StdLog",
                          .modules = {"LOG", application + " module"},
                          .cases = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", "Start"}});
  for (const auto& [time, text] : records) {
    AppendKlfRecord(bytes,
                    {.level = 1, .time = time, .moduleIndex = 1, .caseIndex = 3, .text = text});
  }
  return bytes;
}

QLabel* FollowRunPane(MainWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("paneFollowRun"));
}

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempDir> m_dir;
  std::unique_ptr<MainWindow> m_window;

  // The file of the run named after second 0n, holding one entry "file n".
  std::string WriteRunFile(int n) {
    const std::string directory = *m_dir / kRun;
    std::filesystem::create_directories(directory);
    const std::string path = directory + "/2024030110000" + std::to_string(n) + ".klf";
    std::ofstream(path, std::ios::binary)
        << KlfBuilder().Record(1, 1709287200 + n, 1, 3, "file " + std::to_string(n)).bytes;
    return path;
  }

 private Q_SLOTS:
  void init() {
    m_dir = std::make_unique<TempDir>();
    m_window = StartMainWindow(*m_dir);
    QVERIFY(m_window != nullptr);
  }
  void cleanup() {
    m_window.reset();
    m_dir.reset();
  }

  // The first file of the run is deleted (as the engine's LogMaxFiles does) while open; Ctrl+M
  // still appends each newer file, the title counts them and every row keeps its text.
  void appendLogWorksAfterTheOpenFileWasRotatedAway() {
    const std::string first = WriteRunFile(0);
    for (int n = 1; n <= 3; ++n) WriteRunFile(n);
    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(first));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_COMPARE(list.Model().rowCount(), 1);
    std::filesystem::remove(first);
    // Each press appends the next file once the last one was read.
    list.setFocus();
    QTRY_VERIFY([&] {
      QTest::keyClick(&list, Qt::Key_M, Qt::ControlModifier);
      return list.Model().rowCount() == 4;
    }());
    QTest::keyClick(&list, Qt::Key_M, Qt::ControlModifier);  // no fourth file: nothing changes
    QCOMPARE(RowTexts(list), (QStringList{"file 0", "file 1", "file 2", "file 3"}));
    QVERIFY2(child->Document().Title().startsWith(QStringLiteral("Log (01.03.2024 10:00:00)  +3 ")),
             qPrintable(child->Document().Title()));
  }

  // Follow Run appends each new file of the run by itself, says so in the status bar and is
  // kept in the settings.
  void followRunAppendsTheNextFilesByItself() {
    QVERIFY(!Command(*m_window, Cmd::kFollowRun)->isChecked());
    QVERIFY(!FollowRunPane(*m_window)->isVisible());
    Command(*m_window, Cmd::kFollowRun)->trigger();
    QVERIFY(Command(*m_window, Cmd::kFollowRun)->isChecked());
    QVERIFY(FollowRunPane(*m_window)->isVisible());
    QCOMPARE(FollowRunPane(*m_window)->text(), QStringLiteral("Follow Run"));
    QCOMPARE(LogBookSettings::Number("FollowRun", 0), 1);

    ChildWindow* child = m_window->OpenDocument(QString::fromStdString(WriteRunFile(0)));
    QVERIFY(child != nullptr);
    EntryListView& list = child->List();
    QTRY_COMPARE(list.Model().rowCount(), 1);
    for (int n = 1; n <= 2; ++n) {
      WriteRunFile(n);
      QTRY_COMPARE(list.Model().rowCount(), n + 1);
    }
    QCOMPARE(RowTexts(list), (QStringList{"file 0", "file 1", "file 2"}));
    QVERIFY(child->Document().Title().startsWith(QStringLiteral("Log (01.03.2024 10:00:00)  +2 ")));

    MainWindow next;  // a later start follows runs too
    QVERIFY(Command(next, Cmd::kFollowRun)->isChecked());
    Command(*m_window, Cmd::kFollowRun)->trigger();
    QVERIFY(!Command(*m_window, Cmd::kFollowRun)->isChecked());
    QVERIFY(!FollowRunPane(*m_window)->isVisible());
    QCOMPARE(LogBookSettings::Number("FollowRun", 1), 0);
  }

  // A file that is no KLF file is refused with a message; an empty one (a log being created)
  // opens.
  void aFileThatIsNoKlfFileIsRefusedWithAMessage() {
    const std::string text = m_dir->Write("notes.klf", "just some text\n");
    {
      ModalAnswerer answers;
      QVERIFY(m_window->OpenDocument(QString::fromStdString(text)) == nullptr);
      QCOMPARE(answers.messages, QStringList{QStringLiteral("OrxLogBook|Not a KLF log file:\n") +
                                             QString::fromStdString(text)});
    }
    QVERIFY(m_window->MdiArea()->subWindowList().isEmpty());
    const std::string empty = m_dir->Write("20240301100000.klf", "");
    QVERIFY(m_window->OpenDocument(QString::fromStdString(empty)) != nullptr);
  }

  // A client's file and a server's run of two files in one time order, each row with its log
  // and the module names of its own log.
  void mergedTimelineShowsSeveralLogsInOneTimeOrder() {
    const std::string client =
        m_dir->Write("client.klf", LogOf("Client", {{100, "c0"}, {103, "c1"}}));
    const std::string run = *m_dir / kRun;
    std::filesystem::create_directories(run);
    const std::string server = run + "/20240301100000.klf";
    std::ofstream(server, std::ios::binary) << LogOf("Server", {{101, "s0"}});
    std::ofstream(run + "/20240301100002.klf", std::ios::binary)
        << LogOf("Server", {{103, "s1"}, {104, "s2"}});
    const std::string notes = m_dir->Write("notes.klf", "no log");
    ModalAnswerer answers;
    MergedTimelineWindow* timeline = m_window->OpenMergedTimeline({QString::fromStdString(client),
                                                                   QString::fromStdString(server),
                                                                   QString::fromStdString(notes)});
    QVERIFY(timeline != nullptr);
    QCOMPARE(answers.messages, QStringList{QStringLiteral("OrxLogBook|Not a KLF log file:\n") +
                                           QString::fromStdString(notes)});
    QCOMPARE(timeline->Title(), QStringLiteral("Merged Timeline: Client/StdLog, Server/StdLog"));
    MergedTimelineModel& model = timeline->Model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
      QStringList cells;
      for (int column : {MergedTimelineModel::kSource, MergedTimelineModel::kModule,
                         MergedTimelineModel::kText}) {
        cells << model.index(row, column).data().toString();
      }
      rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{"Client/StdLog|Client module|c0", "Server/StdLog|Server module|s0",
                                "Client/StdLog|Client module|c1", "Server/StdLog|Server module|s1",
                                "Server/StdLog|Server module|s2"}));
    // Refresh reads what the logs gained.
    std::ofstream(client, std::ios::binary | std::ios::app)
        << KlfBuilder::RecordBytes(2, 105, 1, 3, "c2");
    QStringList refused;
    QVERIFY(model.Load(timeline, {}, refused));
    QVERIFY(refused.isEmpty());
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.index(5, MergedTimelineModel::kText).data().toString(), QStringLiteral("c2"));
    QCOMPARE(m_window->ActiveChild(), nullptr);  // no document: the document commands stay off
  }

  // Two large logs interleaved in time: the window answers while they are read and merged, a
  // cancelled merge leaves no window, and a completed one has every row in time order.
  void aLargeMergeLeavesTheWindowAnswering() {
    constexpr int kRows = 500000;  // per log
    KlfBuilder client;
    KlfBuilder server;
    for (int i = 0; i < kRows; ++i) {
      client.Record(1, 2 * i, 1, 3, "c" + std::to_string(i));
      server.Record(1, 2 * i + 1, 1, 3, "s" + std::to_string(i));
    }
    const QStringList paths{QString::fromStdString(m_dir->Write("client.klf", client.bytes)),
                            QString::fromStdString(m_dir->Write("server.klf", server.bytes))};
    // Cancel as soon as the work runs (before its dialog shows): takes effect after a file.
    QTimer::singleShot(0, [this] {
      if (auto* progress = m_window->findChild<QProgressDialog*>()) {
        progress->findChild<QPushButton*>()->click();
      }
    });
    QVERIFY(m_window->OpenMergedTimeline(paths) == nullptr);
    QVERIFY(m_window->MdiArea()->subWindowList().isEmpty());

    LoopWatch watch;
    MergedTimelineWindow* timeline = nullptr;
    QVERIFY(watch.AnsweredDuring("merged timeline",
                                 [&] { timeline = m_window->OpenMergedTimeline(paths); }));
    QVERIFY(timeline != nullptr);
    QCOMPARE(m_window->MdiArea()->subWindowList().size(), 1);
    MergedTimelineModel& model = timeline->Model();
    QCOMPARE(model.rowCount(), 2 * kRows);
    for (int i : {0, 1, 77777, kRows - 1}) {
      const auto text = [&model](int row) {
        return model.index(row, MergedTimelineModel::kText).data().toString();
      };
      QCOMPARE(text(2 * i), QStringLiteral("c%1").arg(i));
      QCOMPARE(text(2 * i + 1), QStringLiteral("s%1").arg(i));
    }
  }
};

QTEST_MAIN(RunWindowTest)
#include "RunWindowTest.moc"
