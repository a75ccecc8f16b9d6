/*
 * The window shows the server's channels, clients and report, and starts, stops and configures the
 * server. A timer calls Refresh, which copies the monitor's latest snapshot and brings the widgets
 * in line with it, touching them only where something changed. Work that has to talk to the server
 * is posted to the monitor's thread, and its result returns through a queued call, because widgets
 * may be used only on the window's thread. Start and Stop ask the service controller directly,
 * then wake the monitor so that the new state shows soon.
 */
#include "server_manager/gui/ServerManagerWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "engine/platform/ProcessLauncher.h"
#include "server_manager/core/ConfigFileSetting.h"
#include "server_manager/gui/AboutDialog.h"

namespace {

const QString kManagerCaption = QStringLiteral("OrxLogServer Manager");
const QString kServerCaption = QStringLiteral("OrxLogServer");
constexpr int kRefreshIntervalMs = 100;
// A reading that waits longer than this shows the server as not answering.
constexpr int kNotAnsweringMs = 1000;
const QString kNotAnswering = QStringLiteral("OrxLogServer not answering");

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

QString Describe(const ForeignServer& server) {
  return QStringLiteral("process %1 (uid %2)").arg(server.pid).arg(server.uid);
}

// The parent owns the button. The object name is what findChild looks it up by, so changing one
// breaks such lookups.
QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

ServerManagerWindow::ServerManagerWindow(std::unique_ptr<ServiceController> controller,
                                         ServerAddress address, ManagerPrograms programs,
                                         QWidget* parent, LogServerReader::RequestObserver observer)
    : QMainWindow(parent),
      m_monitor(std::make_unique<ServerMonitor>(std::move(controller), std::move(address),
                                                std::move(observer))),
      m_programs(std::move(programs)) {
  setWindowTitle(kManagerCaption);
  // The order matters: the layout places widgets that BuildControls creates, and Refresh writes to
  // them and needs the timer and the monitor in place.
  BuildControls();
  BuildMenus();
  setCentralWidget(BuildLayout());
  resize(sizeHint());
  // Fills the window before the first tick. The monitor may not have finished a reading yet, in
  // which case the snapshot still holds its defaults.
  Refresh();
  m_timerForUpdate->start(kRefreshIntervalMs);
}

// Widgets are created with the window as parent, so Qt deletes them with it; BuildLayout later
// moves the visible ones into their frames.
void ServerManagerWindow::BuildControls() {
  m_editConfigurationFile = new QLineEdit(this);
  m_editConfigurationFile->setObjectName(QStringLiteral("editConfigurationFile"));
  m_editConfigurationFile->setReadOnly(true);
  m_btnConfigFileFind = MakeButton(QStringLiteral("Find..."), "BtnConfigFileFind", this);
  m_btnConfigFileNew = MakeButton(QStringLiteral("New Config File..."), "BtnConfigFileNew", this);
  m_btnConfigFileEdit =
      MakeButton(QStringLiteral("Edit Config File..."), "BtnConfigFileEdit", this);
  m_listOpenLogChannels = new QListWidget(this);
  m_listOpenLogChannels->setObjectName(QStringLiteral("listOpenLogChannels"));
  m_btnLogFileView = MakeButton(QStringLiteral("View Logfile..."), "BtnLogFileView", this);
  m_listClients = new QListWidget(this);
  m_listClients->setObjectName(QStringLiteral("listClients"));
  // The clients are for display only, and no action works on a chosen one.
  m_listClients->setSelectionMode(QAbstractItemView::NoSelection);
  m_editStateMsgList = new QPlainTextEdit(this);
  m_editStateMsgList->setObjectName(QStringLiteral("editStateMsgList"));
  m_editStateMsgList->setReadOnly(true);
  // Long report lines wrap at the window's width, which the user may change.
  m_editStateMsgList->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_editStateMsgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_btnStart = MakeButton(QStringLiteral("Start OrxLogServer"), "BtnStart", this);
  m_btnStop = MakeButton(QStringLiteral("Stop OrxLogServer"), "BtnStop", this);
  m_btnHelp = MakeButton(QStringLiteral("Help"), "BtnHelp", this);
  m_btnExit = MakeButton(QStringLiteral("Exit"), "BtnExit", this);
  // Only created and connected here; the constructor starts it once the window is complete.
  m_timerForUpdate = new QTimer(this);
  m_timerForUpdate->setObjectName(QStringLiteral("TimerForUpdate"));
  // Built once and reused by each Find, rather than created per click.
  m_commonDialog1 = new QFileDialog(this, QStringLiteral("Find Configuration File"));
  m_commonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
  // Added to a typed name that has no suffix: "line" becomes "line.kcf".
  m_commonDialog1->setDefaultSuffix(QStringLiteral("kcf"));
  m_commonDialog1->setNameFilters(
      {QStringLiteral("LogConfig Files (*.kcf)"), QStringLiteral("All Files (*)")});
  // Limits the choice to one file that exists, which is why FindConfigFile takes just the first
  // selected entry.
  m_commonDialog1->setFileMode(QFileDialog::ExistingFile);

  connect(m_btnConfigFileFind, &QPushButton::clicked, this, &ServerManagerWindow::FindConfigFile);
  connect(m_btnConfigFileNew, &QPushButton::clicked, this, &ServerManagerWindow::NewConfigFile);
  connect(m_btnConfigFileEdit, &QPushButton::clicked, this, &ServerManagerWindow::EditConfigFile);
  connect(m_btnLogFileView, &QPushButton::clicked, this, &ServerManagerWindow::ViewLogFile);
  // The signal's item is not used: ViewLogFile reads the list's selection, which the first click
  // of the double click has already set.
  connect(m_listOpenLogChannels, &QListWidget::itemDoubleClicked, this,
          &ServerManagerWindow::ViewLogFile);
  connect(m_btnStart, &QPushButton::clicked, this, &ServerManagerWindow::Start);
  connect(m_btnStop, &QPushButton::clicked, this, &ServerManagerWindow::Stop);
  connect(m_btnHelp, &QPushButton::clicked, this, &ServerManagerWindow::Help);
  connect(m_btnExit, &QPushButton::clicked, this, &QWidget::close);
  // The timer fires on the window's thread, so Refresh may touch widgets without locking.
  connect(m_timerForUpdate, &QTimer::timeout, this, &ServerManagerWindow::Refresh);
}

void ServerManagerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
  exit->setObjectName(QStringLiteral("menuExit"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&Help Topics"), this, &ServerManagerWindow::Help)
      ->setObjectName(QStringLiteral("menuHelpTopics"));
  // Both help entries lead to the same slot. F1 is set on this one alone, since Qt treats a
  // shortcut shared by two enabled actions as ambiguous and triggers neither.
  QAction* main = help->addAction(QStringLiteral("&Main"), this, &ServerManagerWindow::Help);
  main->setObjectName(QStringLiteral("menuMain"));
  main->setShortcut(Qt::Key_F1);
  help->addSeparator();
  help->addAction(QStringLiteral("&About"), this, &ServerManagerWindow::About)
      ->setObjectName(QStringLiteral("menuAbout"));
}

// Left: the three frames one below the other; right: a column of buttons of equal size, each
// group level with its frame.
QWidget* ServerManagerWindow::BuildLayout() {
  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);

  auto* configFrame = new QGroupBox(QStringLiteral("Configuration File"), central);
  auto* configRow = new QHBoxLayout(configFrame);
  // The stretch of 1 gives all spare width to the path box, while the button keeps its size.
  configRow->addWidget(m_editConfigurationFile, 1);
  configRow->addWidget(m_btnConfigFileFind);
  auto* channelFrame = new QGroupBox(QStringLiteral("Open Logchannels"), central);
  (new QVBoxLayout(channelFrame))->addWidget(m_listOpenLogChannels);
  auto* clientFrame = new QGroupBox(QStringLiteral("Connected Clients"), central);
  (new QVBoxLayout(clientFrame))->addWidget(m_listClients);
  auto* reportFrame = new QGroupBox(QStringLiteral("Report"), central);
  (new QVBoxLayout(reportFrame))->addWidget(m_editStateMsgList);
  m_editConfigurationFile->setMinimumWidth(360);
  // The two lists keep a fixed height, so extra window height is left for the report.
  m_listOpenLogChannels->setFixedHeight(110);
  m_listClients->setFixedHeight(80);
  m_editStateMsgList->setMinimumSize(560, 220);

  // Entry i holds the buttons beside frame i, so this array and frames must keep the same order
  // and length. The client frame has no buttons, hence the empty entry.
  const QList<QPushButton*> columns[4] = {{m_btnConfigFileNew, m_btnConfigFileEdit},
                                          {m_btnLogFileView},
                                          {},
                                          {m_btnStart, m_btnStop, m_btnHelp, m_btnExit}};
  // The widest size hint sets the width of all buttons: hints of 120, 150 and 90 make each one 150
  // wide.
  int width = 0;
  for (const auto& column : columns)
    for (QPushButton* button : column) width = std::max(width, button->sizeHint().width());
  QGroupBox* frames[4] = {configFrame, channelFrame, clientFrame, reportFrame};
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(frames[row], row, 0);
    auto* buttons = new QVBoxLayout;
    // Level with the frame's contents, below its title.
    buttons->addSpacing(row == 0 ? 0 : configFrame->fontMetrics().height());
    for (QPushButton* button : columns[row]) {
      button->setFixedWidth(width);
      buttons->addWidget(button);
    }
    // Takes up the rest of the row's height and so keeps the buttons at the top.
    buttons->addStretch();
    grid->addLayout(buttons, row, 1);
  }
  // Row 3 is the report, the only row that grows with the window.
  grid->setRowStretch(3, 1);
  return central;
}

void ServerManagerWindow::Refresh() {
  // Set only when it changed, so that a selection in the box survives the refresh.
  const QString configFile = FromStd(ReadCurrentConfigFile());
  if (configFile != m_editConfigurationFile->text()) m_editConfigurationFile->setText(configFile);
  // One copy serves all the calls below, so they show the same reading even if the monitor
  // publishes another meanwhile. The path box is set before them because EnableControls looks at
  // its text.
  const ServerSnapshot snapshot = m_monitor->Snapshot();
  RefreshChannelList(snapshot);
  RefreshClientList(snapshot);
  RefreshReport(snapshot);
  EnableControls(snapshot);
  ShowStatus(snapshot);
}

// Not answering first: it says why the rest of the window may be out of date.
void ServerManagerWindow::ShowStatus(const ServerSnapshot& snapshot) {
  QString status;
  // A stalled server hides the notice about a foreign one, as the status bar shows one message at
  // a time.
  if (m_monitor->StalledFor(std::chrono::milliseconds(kNotAnsweringMs))) {
    status = kNotAnswering;
  } else if (snapshot.foreign) {
    status = QStringLiteral("OrxLogServer running as ") + Describe(*snapshot.foreign) +
             QStringLiteral(", not started by this manager");
  }
  // Avoids setting the same message on every tick. With nothing to report and an empty bar, both
  // sides are empty and this returns too.
  if (status == statusBar()->currentMessage()) return;
  if (status.isEmpty()) {
    statusBar()->clearMessage();
  } else {
    statusBar()->showMessage(status);
  }
}

// Rebuilt only when the monitor read the list anew; the selected name stays selected.
void ServerManagerWindow::RefreshChannelList(const ServerSnapshot& snapshot) {
  // Generations are compared rather than names, so an unchanged list costs nothing and keeps its
  // scroll position.
  if (snapshot.channelsGeneration == m_channelsShown) return;
  // The name has to be saved before clear, which deletes the items these pointers refer to.
  const QList<QListWidgetItem*> selected = m_listOpenLogChannels->selectedItems();
  // A null string stands for no selection. If the remembered channel has closed, no item matches
  // and nothing is selected afterwards.
  const QString remembered = selected.isEmpty() ? QString() : selected.first()->text();
  m_listOpenLogChannels->clear();
  for (const std::string& name : snapshot.channels) {
    // Passing the list as parent also appends the item to it.
    auto* item = new QListWidgetItem(FromStd(name), m_listOpenLogChannels);
    if (!remembered.isNull() && item->text() == remembered)
      m_listOpenLogChannels->setCurrentItem(item);
  }
  m_channelsShown = snapshot.channelsGeneration;
}

// The server keeps no counter for its connections; the list is compared instead, and left alone
// while it is the same. The manager's own connection is left out.
void ServerManagerWindow::RefreshClientList(const ServerSnapshot& snapshot) {
  // Without a connection the last known clients stay in place, and EnableControls greys them when
  // the service has stopped.
  if (!snapshot.connected) return;
  // The comma ends the number: for process 42 the prefix "pid 42," does not match an entry with
  // "pid 421,".
  const QString own = QStringLiteral("Connection (pid %1,").arg(QCoreApplication::applicationPid());
  QStringList shown;
  for (const std::string& client : snapshot.clients) {
    const QString text = FromStd(client);
    if (!text.startsWith(own)) shown << text;
  }
  QStringList current;
  for (int row = 0; row < m_listClients->count(); ++row)
    current << m_listClients->item(row)->text();
  // Order counts in this comparison: the same clients in another order rebuild the list.
  if (shown == current) return;
  m_listClients->clear();
  m_listClients->addItems(shown);
}

void ServerManagerWindow::RefreshReport(const ServerSnapshot& snapshot) {
  if (snapshot.reportGeneration == m_reportShown) return;
  m_editStateMsgList->setPlainText(FromStd(snapshot.report));
  // The report runs from oldest to newest, so the end shows the latest lines. This happens only
  // for a newly read report, so the user can scroll back in between.
  m_editStateMsgList->moveCursor(QTextCursor::End);
  m_editStateMsgList->ensureCursorVisible();
  m_reportShown = snapshot.reportGeneration;
}

void ServerManagerWindow::EnableControls(const ServerSnapshot& snapshot) {
  m_btnConfigFileNew->setEnabled(true);
  m_btnConfigFileFind->setEnabled(true);
  // Relies on the text Refresh has just put into the box; with no path there is nothing to edit.
  m_btnConfigFileEdit->setEnabled(!m_editConfigurationFile->text().isEmpty());
  // A foreign server is not read: what the lists show stays grey beside it.
  const bool running = snapshot.running;
  // A foreign server of uid 1000 can be stopped by a manager running as uid 1000 or as root; for
  // uid 1001 the button is grey and its tooltip tells why.
  const bool mayStop = snapshot.running || (snapshot.foreign && MaySignal(snapshot.foreign->uid));
  // Start stays clickable beside a foreign server, to say why it will not start a second one.
  m_btnStart->setEnabled(!snapshot.running);
  m_btnStop->setEnabled(mayStop);
  // Looking up a log file needs an answering server whose logging library is initialised; a
  // running service alone is not enough.
  m_btnLogFileView->setEnabled(snapshot.running && snapshot.connected && snapshot.initialized);
  // Both stay empty without a foreign server, which removes a tooltip set earlier.
  QString startTip, stopTip;
  if (snapshot.foreign) {
    const QString server = Describe(*snapshot.foreign);
    startTip = QStringLiteral("OrxLogServer already runs as ") + server +
               QStringLiteral("; a second one cannot serve the same socket.");
    stopTip = mayStop ? QStringLiteral("Stops OrxLogServer, ") + server +
                            QStringLiteral(", with SIGTERM.")
                      : QStringLiteral("OrxLogServer runs as ") + server +
                            QStringLiteral(", another user's: only that user or root may stop it.");
  }
  if (m_btnStart->toolTip() != startTip) m_btnStart->setToolTip(startTip);
  if (m_btnStop->toolTip() != stopTip) m_btnStop->setToolTip(stopTip);
  const QPalette& window = palette();
  // The widgets are only coloured as if disabled. They stay enabled, so old contents can still be
  // scrolled and the report copied.
  const QColor text = running ? window.color(QPalette::Active, QPalette::WindowText)
                              : window.color(QPalette::Disabled, QPalette::Text);
  QWidget* const shownState[] = {m_listOpenLogChannels, m_listClients, m_editStateMsgList};
  for (QWidget* widget : shownState) {
    QPalette shown = widget->palette();
    // Skips widgets that already have the colour, so that a palette change and its repaint do not
    // happen on every tick.
    if (shown.color(QPalette::Text) == text) continue;
    shown.setColor(QPalette::Text, text);
    widget->setPalette(shown);
  }
}

void ServerManagerWindow::Start() {
  // Asked of the controller now, as the snapshot can be older than the last start or stop. The
  // foreign server below comes from the snapshot instead, because finding it means connecting,
  // which could block the window.
  if (m_monitor->IsServiceRunning()) {
    ShowMessage(QStringLiteral("OrxLogServer already running."), kManagerCaption);
    return;
  }
  // A second server would only find the socket taken and end.
  if (const auto foreign = m_monitor->Snapshot().foreign) {
    ShowMessage(QStringLiteral("OrxLogServer already runs as ") + Describe(*foreign) +
                    QStringLiteral(", not started by this manager. Stop it where it was started "
                                   "before starting it here."),
                kManagerCaption, QMessageBox::Warning);
    return;
  }
  std::string error;
  if (m_monitor->StartService(error)) {
    // Success means that the start was accepted. The monitor is woken to look again at once
    // instead of waiting out its interval.
    m_monitor->Refresh();
  } else {
    ShowMessage(FromStd(error), kManagerCaption, QMessageBox::Warning);
  }
  // Shows the snapshot at hand; if the monitor has not finished its new reading, a later tick
  // brings the change.
  Refresh();
}

void ServerManagerWindow::Stop() {
  if (!m_monitor->IsServiceRunning()) {
    // With no service running, a known foreign server is what Stop acts on; the "already stopped"
    // message appears only when there is neither.
    if (const auto foreign = m_monitor->Snapshot().foreign) {
      StopForeignServer(*foreign);
    } else {
      ShowMessage(QStringLiteral("OrxLogServer already stopped."), kManagerCaption);
    }
    return;
  }
  std::string error;
  if (m_monitor->StopService(error))
    m_monitor->Refresh();
  else
    ShowMessage(FromStd(error), kManagerCaption, QMessageBox::Warning);
  Refresh();
}

// Checked and signalled on the monitor's thread, which connects to the server; a failure comes
// back to this window's thread.
void ServerManagerWindow::StopForeignServer(const ForeignServer& server) {
  // The pid is copied because server refers to a local of the caller that is gone when the job
  // runs. The reader is not used: the monitor checks the process over a connection of its own.
  m_monitor->Post([this, pid = server.pid](LogServerReader&) {
    std::string error;
    if (m_monitor->StopForeignServer(pid, error)) {
      m_monitor->Refresh();
      return;
    }
    // The queued call runs the message box on the window's thread, with its own copy of the error.
    // Opening it directly here would use widgets from the monitor's thread.
    QMetaObject::invokeMethod(
        this, [this, error] { ShowMessage(FromStd(error), kManagerCaption, QMessageBox::Warning); },
        Qt::QueuedConnection);
  });
}

void ServerManagerWindow::FindConfigFile() {
  // Opens the dialog on the current file when one is set.
  if (!m_editConfigurationFile->text().isEmpty())
    m_commonDialog1->selectFile(m_editConfigurationFile->text());
  if (m_commonDialog1->exec() != QDialog::Accepted || m_commonDialog1->selectedFiles().isEmpty())
    return;
  const QString path = m_commonDialog1->selectedFiles().first();
  // Choosing the current file again writes nothing and asks for no restart.
  if (path == m_editConfigurationFile->text()) return;
  std::string error;
  // When writing fails, the box keeps the old path, which is still the recorded one.
  if (!WriteCurrentConfigFile(path.toStdString(), error)) {
    ShowMessage(FromStd(error), kManagerCaption, QMessageBox::Warning);
    return;
  }
  // Shown at once; the next tick reads the same path back and leaves the box alone.
  m_editConfigurationFile->setText(path);
  // The hint is given only if the server was initialised at the last reading.
  if (m_monitor->Snapshot().initialized)
    ShowMessage(QStringLiteral("Restart OrxLogServer to activate the new configuration file."),
                kServerCaption);
}

void ServerManagerWindow::NewConfigFile() {
  std::string ignored;
  // StartProgram signals failure with 0. Its own reason is dropped in favour of a fixed text.
  if (orx::platform::StartProgram(m_programs.configManager, {}, ignored) == 0)
    ShowMessage(QStringLiteral("OrxConfigManager is not correctly installed."), kManagerCaption);
}

void ServerManagerWindow::EditConfigFile() {
  const std::string path = m_editConfigurationFile->text().toStdString();
  std::string ignored;
  // An empty path starts nothing and shows no message; EnableControls greys the button in that
  // case.
  if (!path.empty() && orx::platform::StartProgram(m_programs.configManager, {path}, ignored) == 0)
    ShowMessage(QStringLiteral("OrxConfigManager is not correctly installed."), kManagerCaption);
}

void ServerManagerWindow::ViewLogFile() {
  const QList<QListWidgetItem*> selected = m_listOpenLogChannels->selectedItems();
  if (selected.isEmpty()) {
    ShowMessage(QStringLiteral("Please select an logchannel from the 'Open Logchannels' list"),
                QStringLiteral("Error"));
    return;
  }
  // The name is copied rather than the item kept, since a rebuild of the list may delete the item
  // before the answer arrives.
  const QString name = selected.first()->text();
  // Asked on the monitor's thread; the answer comes back to this window's thread.
  m_monitor->Post([this, name](LogServerReader& server) {
    // Jobs also run without a connection. That case yields no value, just like a request that
    // failed, and OpenLogFile then does nothing.
    const auto file = server.IsConnected() ? server.LogChannelGetCurrentLogFile(name.toStdString())
                                           : std::nullopt;
    QMetaObject::invokeMethod(
        this, [this, name, file] { OpenLogFile(name, file); }, Qt::QueuedConnection);
  });
}

// KLF files go to the viewer; the text formats to the program the desktop opens them with.
void ServerManagerWindow::OpenLogFile(const QString& channel,
                                      const std::optional<std::string>& file) {
  // No value means the server gave no answer, and the click is dropped silently. An empty string
  // is an answer, namely that the channel has no current file, and gets a message.
  if (!file) return;
  if (file->empty()) {
    ShowMessage(
        QStringLiteral("Logchannel '") + channel + QStringLiteral("' has no logfile currently."),
        kServerCaption);
    return;
  }
  // Case does not matter: "run.KLF" goes to the log book program, "run.txt" to the document
  // opener.
  const bool klf =
      QString::fromStdString(*file).endsWith(QStringLiteral(".klf"), Qt::CaseInsensitive);
  const std::string& program = klf ? m_programs.logBook : m_programs.documentOpener;
  std::string error;
  if (orx::platform::StartProgram(program, {*file}, error) == 0)
    ShowMessage(FromStd("Cannot start " + program + ": " + error), kManagerCaption,
                QMessageBox::Warning);
}

void ServerManagerWindow::About() {
  const ServerSnapshot snapshot = m_monitor->Snapshot();
  // The snapshot keeps the last version after the connection is lost, so it is shown only while
  // connected. A version "2.1" becomes "(OrxLogServer Version 2.1)", and an empty one gives an
  // empty line.
  const std::string version = snapshot.connected ? snapshot.version : "";
  AboutDialog dialog(version.empty() ? QString()
                                     : QStringLiteral("(OrxLogServer Version ") + FromStd(version) +
                                           QStringLiteral(")"),
                     this);
  dialog.exec();
}

void ServerManagerWindow::Help() {
  // An unset help file and one that cannot be opened end in the same message; the test for empty
  // comes first, so nothing is started without a file.
  if (m_programs.helpFile.empty() ||
      !orx::platform::StartApplication(m_programs.helpFile, "", "")) {
    ShowMessage(QStringLiteral("Unable to display Help Contents. There is no Help associated with "
                               "this project."),
                windowTitle(), QMessageBox::Information);
  }
}

void ServerManagerWindow::ShowMessage(const QString& text, const QString& caption,
                                      QMessageBox::Icon icon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
  // Blocks the caller until the box is closed but runs an event loop meanwhile, so the timer goes
  // on refreshing the window behind it. Callers should not expect the widgets to be unchanged
  // afterwards.
  box.exec();
}
