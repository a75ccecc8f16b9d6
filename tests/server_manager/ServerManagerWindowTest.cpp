#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

#include <signal.h>
#include <QElapsedTimer>
#include <QStatusBar>
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/ProcessStatus.h"
#include "engine/serverlink/ServerConnection.h"

#include "server_manager/core/ConfigFileSetting.h"
#include "server_manager/core/PidfileServiceController.h"
#include "server_manager/gui/ServerManagerWindow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using orx::protocol::FrameWriter;
using orx::protocol::Member;

// Answers the modal dialogs an action opens, one handler per dialog in order, and notes the
// caption and text of every message box.
class ModalAnswerer {
 public:
  using Handler = std::function<void(QWidget*)>;

  // Runs action while dialogs are answered; false when a handler was left unused.
  bool Run(const std::function<void()>& action, std::queue<Handler> handlers) {
    // Starts afresh, so neither handlers nor texts of an earlier run can leak into this one.
    m_handlers = std::move(handlers);
    m_seen.clear();
    QTimer timer;
    // A modal dialog blocks action in an event loop of its own. The timer still fires in that
    // loop, which is how the dialog gets answered before action returns.
    QObject::connect(&timer, &QTimer::timeout, [this] { AnswerOne(); });
    timer.start(10);
    action();
    // A handler that is left over means that an expected dialog never opened.
    return m_handlers.empty();
  }
  // Runs action, expecting exactly one message box, and returns "caption|text".
  QString Message(const std::function<void()>& action) {
    // Also gives "(none)" when the one dialog was not a message box, since only those are noted.
    return Run(action, Closing(1)) && m_seen.size() == 1 ? m_seen.first()
                                                         : QStringLiteral("(none)");
  }
  // Handlers that close count dialogs.
  static std::queue<Handler> Closing(int count) {
    // Meant for dialogs derived from QDialog, such as message boxes, because the cast is not
    // checked.
    std::queue<Handler> handlers;
    for (int i = 0; i < count; ++i)
      handlers.push([](QWidget* widget) { static_cast<QDialog*>(widget)->accept(); });
    return handlers;
  }
  // The message boxes of the last Run, "caption|text" each.
  const QStringList& Seen() const { return m_seen; }

 private:
  void AnswerOne() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog may be active before it is shown, in which case the next tick tries again. With no
    // handler left a dialog stays open and action does not return, so the queue has to cover all
    // the dialogs an action opens.
    if (!modal || m_handlers.empty() || !modal->isVisible()) return;
    // The text is taken before the handler runs, because the handler usually closes the box. Other
    // dialogs, such as the file dialog, are answered but not noted.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      m_seen.append(box->windowTitle() + QLatin1Char('|') + box->text());
    // Taken off the queue before it is called, so the queue already stands at the next dialog when
    // this one closes.
    Handler handler = std::move(m_handlers.front());
    m_handlers.pop();
    handler(modal);
  }

  std::queue<Handler> m_handlers;
  QStringList m_seen;
};

// A logging client of the server: a connection that initialises and opens server channels.
class Client {
 public:
  // Initialize is sent only once the connection is open, and it gives the client the name that the
  // window and the report show later.
  bool Connect() {
    std::string error;
    return m_connection.Open(ServerAddress::Default(), error, false) &&
           Call(Member::Initialize, "test client");
  }
  bool Open(const std::string& channel) { return Call(Member::OpenLogChannel, channel); }

 private:
  bool Call(Member member, const std::string& text) {
    FrameWriter request;
    request.Request(member).String(text);
    std::vector<std::uint8_t> reply;
    std::string error;
    // Success is a reply of exactly one byte with the value 1. An empty or longer reply counts as
    // failure just like a lost connection.
    return m_connection.Call(request, reply, error) && reply == std::vector<std::uint8_t>{1};
  }
  // Stays open between cases, which keeps the client and its channels on the server while the
  // window is tested.
  ServerConnection m_connection;
};

// Where the window's server requests ran: the window's own thread apart from every other.
class RequestThreads {
 public:
  RequestThreads() : m_window(std::this_thread::get_id()) {}
  LogServerReader::RequestObserver Observer() {
    return [this] {
      std::lock_guard lock(m_mutex);
      ++(std::this_thread::get_id() == m_window ? m_onWindow : m_elsewhere);
    };
  }
  std::pair<int, int> OnWindowAndElsewhere() {
    std::lock_guard lock(m_mutex);
    return {m_onWindow, m_elsewhere};
  }

 private:
  std::mutex m_mutex;
  const std::thread::id m_window;
  int m_onWindow = 0;
  int m_elsewhere = 0;
};

// {log} is replaced by a directory inside the temporary one before the file is written. The
// section names are the channel names the cases open and look for.
const char* kServerConfig =
    "[StdLog]\nLogDirectory = {log}/StdLog\n\n"
    "[Alpha]\nLogDestination = TXT\nLogDirectory = {log}/Alpha\n\n"
    "[Beta]\nLogDestination = TXT\nLogDirectory = {log}/Beta\n";

}  // namespace

// One window over one server in a temporary directory, driven through a whole session: stopped,
// started, clients opening channels, messages, stopped again. The cases run in order.
class ServerManagerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void StartsInTheStoppedState();
  void StartShowsTheServersReportAndChannels();
  void SelectionSurvivesAListChange();
  void MessagesOfARunningServer();
  void FindRecordsTheChosenFile();
  void ProgramsGetTheChosenFiles();
  void AboutShowsTheServersVersion();
  void KeepsAnsweringWhileTheServerIsStopped();
  void StopGreysTheWindow();
  void FailuresShowTheirMessages();
  void ControlsAServerItDidNotStart();
  void NoServerRequestRanOnTheWindowsThread();

 private:
  // Gives null for an unknown name or a wrong type, and the callers use the result unchecked. A
  // renamed widget therefore crashes the test instead of failing a comparison.
  template <typename T>
  T* Child(const char* name) {
    return m_window->findChild<T*>(QString::fromLatin1(name));
  }
  QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
  QListWidget* List() { return Child<QListWidget>("listOpenLogChannels"); }
  QPlainTextEdit* Report() { return Child<QPlainTextEdit>("editStateMsgList"); }
  // Reads the list afresh on each call, so QTRY_COMPARE can poll it until the window has caught
  // up.
  QStringList ListTexts() {
    QStringList texts;
    for (int row = 0; row < List()->count(); ++row) texts << List()->item(row)->text();
    return texts;
  }
  // Compares with the window's colour for disabled text, so a widget counts as grey even if it is
  // still enabled and can be scrolled.
  bool IsGrey(QWidget* widget) {
    return widget->palette().color(QPalette::Text) ==
           m_window->palette().color(QPalette::Disabled, QPalette::Text);
  }
  // The same pidfile and socket are used for any program, so a new controller finds a server that
  // the window's controller started.
  std::unique_ptr<PidfileServiceController> Controller(const std::string& program) {
    return std::make_unique<PidfileServiceController>(
        program, m_dir / "run/orxlogserver.pid",
        std::vector<std::string>{"--persistent", "--address", m_dir / "run/socket"});
  }

  // A stand-in for another program: writes its arguments to "<name>.args".
  std::string RecordingProgram(const std::string& name) {
    // The arguments go to a temporary name first and are then renamed. The rename happens in one
    // step, so a test polling for the final name never reads a half-written file.
    const std::string path =
        m_dir.Write(name, "#!/bin/sh\necho \"$@\" > '" + m_dir / name + ".args.tmp'\nmv '" +
                              m_dir / name + ".args.tmp' '" + m_dir / name + ".args'\n");
    // The shell has to read the script as well as the system execute it, so both permissions are
    // needed.
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    return path;
  }

  TempDir m_dir;
  ScopedEnvironment m_environment;
  RequestThreads m_requests;
  std::unique_ptr<ServerManagerWindow> m_window;
  ModalAnswerer m_answerer;
  Client m_client;
};

void ServerManagerWindowTest::initTestCase() {
  m_environment.Set("ORX_MACHINE_SETTINGS_DIR", m_dir / "etc");
  m_environment.Set("ORXLOGSERVER_ADDRESS", "unix:" + m_dir / "run/socket");
  QString config = QString::fromLatin1(kServerConfig);
  config.replace(QStringLiteral("{log}"), QString::fromStdString(m_dir / "log"));
  const std::string configFile = m_dir.Write("server.kcf", config.toStdString());
  std::string error;
  QVERIFY(WriteCurrentConfigFile(configFile, error));
  ManagerPrograms programs;
  programs.configManager = RecordingProgram("configmanager");
  programs.logBook = RecordingProgram("logbook");
  programs.documentOpener = RecordingProgram("opener");
  m_window =
      std::make_unique<ServerManagerWindow>(Controller(ORX_TEST_SERVER), ServerAddress::Default(),
                                            programs, nullptr, m_requests.Observer());
  m_window->show();
}

void ServerManagerWindowTest::cleanupTestCase() {
  m_window.reset();
  // Whatever happened, no server outlives the test.
  std::string ignored;
  // The result is ignored because normally the server has already been stopped, and stopping it
  // again is reported as a failure.
  Controller(ORX_TEST_SERVER)->StopService(ignored);
}

void ServerManagerWindowTest::StartsInTheStoppedState() {
  QCOMPARE(m_window->windowTitle(), QStringLiteral("OrxLogServer Manager"));
  QCOMPARE(Child<QLineEdit>("editConfigurationFile")->text(),
           QString::fromStdString(m_dir / "server.kcf"));
  QVERIFY(Button("BtnStart")->isEnabled());
  QVERIFY(!Button("BtnStop")->isEnabled());
  QVERIFY(!Button("BtnLogFileView")->isEnabled());
  QVERIFY(Button("BtnConfigFileFind")->isEnabled());
  QVERIFY(Button("BtnConfigFileNew")->isEnabled());
  QVERIFY(Button("BtnConfigFileEdit")->isEnabled());
  QVERIFY(IsGrey(List()));
  QVERIFY(IsGrey(Report()));
  // Resizable, and long report lines wrap at its width.
  QVERIFY(m_window->minimumSize() != m_window->maximumSize());
  QCOMPARE(Report()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // The window's state as it was shown before the service stopped outside it.
  Button("BtnStop")->setEnabled(true);
  QCOMPARE(m_answerer.Message([&] { Button("BtnStop")->click(); }),
           QStringLiteral("OrxLogServer Manager|OrxLogServer already stopped."));
}

void ServerManagerWindowTest::StartShowsTheServersReportAndChannels() {
  Button("BtnStart")->click();
  // The test does not tell the window that the server is up; the window has to find out and switch
  // its buttons by itself.
  QTRY_VERIFY_WITH_TIMEOUT(Button("BtnStop")->isEnabled(), 10000);
  QVERIFY(!Button("BtnStart")->isEnabled());
  QVERIFY(!IsGrey(List()));
  QTRY_VERIFY(Report()->toPlainText().contains(QStringLiteral("   OrxLogServer started...")));
  // The server runs, but no channel is open yet, so there is no log file to view.
  QVERIFY(!Button("BtnLogFileView")->isEnabled());

  QVERIFY(m_client.Connect());
  QVERIFY(m_client.Open("Alpha"));
  // The client opened only Alpha, yet StdLog is listed too, and in front of it.
  QTRY_COMPARE(ListTexts(), (QStringList{QStringLiteral("StdLog"), QStringLiteral("Alpha")}));
  QTRY_VERIFY(Report()->toPlainText().contains(
      QStringLiteral("Client 'test client': logchannel 'Alpha' opened.")));
  // This process is both the client and the manager; only the client is listed.
  auto* clients = Child<QListWidget>("listClients");
  QTRY_COMPARE(clients->count(), 1);
  QCOMPARE(clients->item(0)->text(), QStringLiteral("Client 'test client' (pid %1, uid %2)")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(::getuid()));
  // The cursor at the end keeps the newest message in view as the report grows.
  QVERIFY(Report()->textCursor().atEnd());
  QVERIFY(Button("BtnLogFileView")->isEnabled());
}

void ServerManagerWindowTest::SelectionSurvivesAListChange() {
  // Row 0 is StdLog, so this selects Alpha.
  List()->setCurrentRow(1);
  QVERIFY(m_client.Open("Beta"));
  QTRY_COMPARE(List()->count(), 3);
  // Exactly one item may be selected after the list has grown to three, and it must be the same
  // channel as before, not just some row.
  QCOMPARE(List()->selectedItems().size(), 1);
  QCOMPARE(List()->selectedItems().first()->text(), QStringLiteral("Alpha"));
  // scripts/servermgr-screenshot photographs the window here, under Xvfb, for the docs.
  if (const char* screenshot = std::getenv("ORX_SCREENSHOT"))
    QVERIFY(m_window->grab().save(QString::fromLocal8Bit(screenshot)));
}

void ServerManagerWindowTest::MessagesOfARunningServer() {
  // The button is disabled while the server runs, so it is enabled to let the click through.
  Button("BtnStart")->setEnabled(true);
  QCOMPARE(m_answerer.Message([&] { Button("BtnStart")->click(); }),
           QStringLiteral("OrxLogServer Manager|OrxLogServer already running."));
  // Alpha is still selected from the previous case. With it, the click would open a log file
  // instead of showing the message.
  List()->clearSelection();
  QCOMPARE(m_answerer.Message([&] { Button("BtnLogFileView")->click(); }),
           QStringLiteral("Error|Please select an logchannel from the 'Open Logchannels' list"));
}

void ServerManagerWindowTest::FindRecordsTheChosenFile() {
  const std::string chosen = m_dir.Write("other.kcf", "[StdLog]\n");
  // Qt's own dialog, which the test can drive on any platform.
  auto* dialog = Child<QFileDialog>("CommonDialog1");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Configuration File"));
  std::queue<ModalAnswerer::Handler> cancel;
  cancel.push([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
  // Cancelling must leave the recorded file as it was and must not ask for a restart.
  QVERIFY(m_answerer.Run([&] { Button("BtnConfigFileFind")->click(); }, cancel));
  QCOMPARE(ReadCurrentConfigFile(), m_dir / "server.kcf");
  QVERIFY(m_answerer.Seen().isEmpty());

  std::queue<ModalAnswerer::Handler> choose;
  // Typed into the dialog's file name box, as a user would.
  choose.push([&](QWidget*) {
    // This object name belongs to Qt's own file dialog and does not exist in a native one.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QString::fromStdString(chosen));
    QTest::keyClick(name, Qt::Key_Return);
  });
  // The second handler closes the message box that follows the file dialog; without it that box
  // would stay open.
  choose.push([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
  QVERIFY(m_answerer.Run([&] { Button("BtnConfigFileFind")->click(); }, choose));
  QCOMPARE(ReadCurrentConfigFile(), chosen);
  QCOMPARE(Child<QLineEdit>("editConfigurationFile")->text(), QString::fromStdString(chosen));
  QCOMPARE(m_answerer.Seen(),
           QStringList{QStringLiteral(
               "OrxLogServer|Restart OrxLogServer to activate the new configuration file.")});
}

void ServerManagerWindowTest::ProgramsGetTheChosenFiles() {
  Button("BtnConfigFileNew")->click();
  QTRY_COMPARE(m_dir.Read("configmanager.args"), std::string("\n"));
  std::remove((m_dir / "configmanager.args").c_str());
  Button("BtnConfigFileEdit")->click();
  QTRY_COMPARE(m_dir.Read("configmanager.args"), m_dir / "other.kcf\n");

  // A TXT channel's file goes to the desktop's program for it, a KLF channel's to the viewer.
  List()->setCurrentRow(2);
  Button("BtnLogFileView")->click();
  QTRY_VERIFY(!m_dir.Read("opener.args").empty());
  const std::string textFile = m_dir.Read("opener.args");
  QVERIFY2(textFile.starts_with(m_dir / "log/Beta/"), textFile.c_str());
  List()->setCurrentRow(0);
  Button("BtnLogFileView")->click();
  QTRY_VERIFY(!m_dir.Read("logbook.args").empty());
  const std::string klfFile = m_dir.Read("logbook.args");
  QVERIFY2(klfFile.starts_with(m_dir / "log/StdLog/"), klfFile.c_str());
}

void ServerManagerWindowTest::AboutShowsTheServersVersion() {
  QString title, serverLine;
  std::queue<ModalAnswerer::Handler> read;
  // The texts are copied while the dialog is open, and accepting it then lets trigger() return.
  read.push([&](QWidget* about) {
    title = about->windowTitle();
    serverLine = about->findChild<QLabel*>(QStringLiteral("lblServerVersion"))->text();
    static_cast<QDialog*>(about)->accept();
  });
  QVERIFY(m_answerer.Run(
      [&] { m_window->findChild<QAction*>(QStringLiteral("menuAbout"))->trigger(); }, read));
  QCOMPARE(title, QStringLiteral("About OrxLogServer Manager"));
  QCOMPARE(serverLine, QStringLiteral("(OrxLogServer Version 2.6.10.0)"));
}

// A server that stops answering (SIGSTOP) never blocks the window: every server request runs on
// the monitor's thread, which waits for it, while the window handles its events and says so.
void ServerManagerWindowTest::KeepsAnsweringWhileTheServerIsStopped() {
  const pid_t pid = std::stoi(m_dir.Read("run/orxlogserver.pid"));
  QVERIFY(pid > 0);
  QCOMPARE(::kill(pid, SIGSTOP), 0);
  auto* status = m_window->statusBar();
  QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("OrxLogServer not answering"),
                            10000);
  // An event while a request waits for the stopped server: handled at once.
  QElapsedTimer handled;
  handled.start();
  std::remove((m_dir / "configmanager.args").c_str());
  Button("BtnConfigFileNew")->click();
  QTRY_COMPARE(m_dir.Read("configmanager.args"), std::string("\n"));
  qInfo("event handled %lld ms after it was posted, while the server was stopped",
        static_cast<long long>(handled.elapsed()));
  QVERIFY(Button("BtnStop")->isEnabled());
  QCOMPARE(::kill(pid, SIGCONT), 0);
  QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().isEmpty(), 40000);
}

void ServerManagerWindowTest::StopGreysTheWindow() {
  Button("BtnStop")->click();
  // The server needs time to shut down, and the window again has to notice it without help.
  QTRY_VERIFY_WITH_TIMEOUT(Button("BtnStart")->isEnabled(), 10000);
  QVERIFY(!Button("BtnStop")->isEnabled());
  QVERIFY(!Button("BtnLogFileView")->isEnabled());
  QVERIFY(IsGrey(List()));
  QVERIFY(IsGrey(Report()));
  QVERIFY(IsGrey(Child<QListWidget>("listClients")));
  // What was shown stays, in grey.
  QCOMPARE(List()->count(), 3);
}

void ServerManagerWindowTest::FailuresShowTheirMessages() {
  const std::string missing = m_dir / "missing";
  ManagerPrograms programs;
  programs.configManager = missing;
  // A second window, whose server and configuration programs do not exist. It shares the pidfile
  // with the first, so the server must be stopped by now, or the click on Start would report a
  // running server instead.
  ServerManagerWindow window(Controller(missing), ServerAddress::Default(), programs);
  const auto click = [&](const char* name) {
    return m_answerer.Message(
        [&] { window.findChild<QPushButton*>(QString::fromLatin1(name))->click(); });
  };
  QCOMPARE(click("BtnStart"), QStringLiteral("OrxLogServer Manager|cannot start ") +
                                  QString::fromStdString(missing) +
                                  QStringLiteral(": No such file or directory"));
  // After a failed start the button must stay usable for another try.
  QVERIFY(window.findChild<QPushButton*>(QStringLiteral("BtnStart"))->isEnabled());
  QCOMPARE(click("BtnConfigFileNew"),
           QStringLiteral("OrxLogServer Manager|OrxConfigManager is not correctly installed."));
  QCOMPARE(click("BtnHelp"), QStringLiteral("OrxLogServer Manager|Unable to display Help "
                                            "Contents. There is no Help associated with this "
                                            "project."));
}

// A server started by hand is found through the socket's peer credentials and shown as running
// with its pid; Start refuses clearly instead of starting a second one, Stop ends it with SIGTERM.
void ServerManagerWindowTest::ControlsAServerItDidNotStart() {
  std::string error;
  const int pid = orx::platform::StartProgram(
      ORX_TEST_SERVER, {"--persistent", "--address", m_dir / "run/socket"}, error);
  QVERIFY2(pid > 0, error.c_str());
  const QString server = QStringLiteral("process %1 (uid %2)").arg(pid).arg(::getuid());
  QTRY_COMPARE_WITH_TIMEOUT(
      m_window->statusBar()->currentMessage(),
      QStringLiteral("OrxLogServer running as %1, not started by this manager").arg(server), 10000);
  QVERIFY(IsGrey(List()));
  QVERIFY(Button("BtnStart")->isEnabled());
  QVERIFY(Button("BtnStart")->toolTip().contains(server));
  QVERIFY(Button("BtnStop")->isEnabled());
  QCOMPARE(Button("BtnStop")->toolTip(),
           QStringLiteral("Stops OrxLogServer, %1, with SIGTERM.").arg(server));

  const QString message = m_answerer.Message([&] { Button("BtnStart")->click(); });
  QVERIFY2(message.contains(QStringLiteral("OrxLogServer already runs as ") + server +
                            QStringLiteral(", not started by this manager.")),
           qPrintable(message));
  QVERIFY(!Controller(ORX_TEST_SERVER)->IsServiceRunning());

  Button("BtnStop")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!orx::platform::FindProcess(pid), 10000);
  QTRY_VERIFY(m_window->statusBar()->currentMessage().isEmpty());
  QVERIFY(!Button("BtnStop")->isEnabled());
  QVERIFY(Button("BtnStart")->toolTip().isEmpty());
}

// Over the whole session (opening, the timer's readings, Start, Stop, View Logfile, a stopped
// server, a foreign one) every server request ran off the window's thread.
void ServerManagerWindowTest::NoServerRequestRanOnTheWindowsThread() {
  const auto [onWindow, elsewhere] = m_requests.OnWindowAndElsewhere();
  QVERIFY(elsewhere > 0);
  QCOMPARE(onWindow, 0);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ServerManagerWindowTest)
#include "ServerManagerWindowTest.moc"
