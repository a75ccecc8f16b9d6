#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server_manager/core/ServerMonitor.h"
#include "server_manager/core/ServiceController.h"

class QFileDialog;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The programs and files the window hands work to.
struct ManagerPrograms {
  std::string configManager = "orxconfigmanager";
  std::string logBook = "orxlogbook";
  // Opens a TXT, HTML or XML log file with the program the desktop associates with it.
  std::string documentOpener = "xdg-open";
  std::string helpFile;  // the help page; "" when none is installed
};

// The server manager's window: starts and stops the log server service, records its
// configuration file, and shows its open channels and report, refreshed every 100 ms from what a
// ServerMonitor read through the server's read-only members on its own thread: no server request
// runs on the window's thread, and a server that does not answer shows as "not answering" in the
// status bar while the window goes on. Controls carry the object names tests look for
// ("BtnStart", ...).
class ServerManagerWindow : public QMainWindow {
  Q_OBJECT

 public:
  // observer: called for every server request, on the thread that makes it (see LogServerReader).
  ServerManagerWindow(std::unique_ptr<ServiceController> controller, ServerAddress address,
                      ManagerPrograms programs, QWidget* parent = nullptr,
                      LogServerReader::RequestObserver observer = {});

  // One refresh: configuration file, channel list, report, enabled controls.
  void Refresh();

 private:
  void BuildControls();
  void BuildMenus();
  QWidget* BuildLayout();

  void RefreshChannelList(const ServerSnapshot& snapshot);
  void RefreshClientList(const ServerSnapshot& snapshot);
  void RefreshReport(const ServerSnapshot& snapshot);
  void EnableControls(const ServerSnapshot& snapshot);
  void ShowStatus(const ServerSnapshot& snapshot);
  void StopForeignServer(const ForeignServer& server);
  void OpenLogFile(const QString& channel, const std::optional<std::string>& file);

  void Start();
  void Stop();
  void FindConfigFile();
  void NewConfigFile();
  void EditConfigFile();
  void ViewLogFile();
  void About();
  void Help();
  void ShowMessage(const QString& text, const QString& caption,
                   QMessageBox::Icon icon = QMessageBox::NoIcon);

  std::unique_ptr<ServerMonitor> m_monitor;
  ManagerPrograms m_programs;
  // The snapshot generations last shown; the lists are rebuilt only when they move.
  std::uint64_t m_channelsShown = 0;
  std::uint64_t m_reportShown = 0;

  QLineEdit* m_editConfigurationFile;
  QPushButton* m_btnConfigFileFind;
  QPushButton* m_btnConfigFileNew;
  QPushButton* m_btnConfigFileEdit;
  QListWidget* m_listOpenLogChannels;
  QPushButton* m_btnLogFileView;
  QListWidget* m_listClients;
  QPlainTextEdit* m_editStateMsgList;
  QPushButton* m_btnStart;
  QPushButton* m_btnStop;
  QPushButton* m_btnHelp;
  QPushButton* m_btnExit;
  QTimer* m_timerForUpdate;
  QFileDialog* m_commonDialog1;
};
