#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <memory>
#include <string>

#include "server_manager/core/LogServerReader.h"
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
  std::string helpFile;  // the help page; "" when none is installed
};

// The server manager's window: starts and stops the log server service, records its
// configuration file, and shows its open channels and report, refreshed every 100 ms through the
// server's read-only members. Controls carry the object names tests look for ("BtnStart", ...).
class ServerManagerWindow : public QMainWindow {
  Q_OBJECT

 public:
  ServerManagerWindow(std::unique_ptr<ServiceController> controller, ServerAddress address,
                      ManagerPrograms programs, QWidget* parent = nullptr);

  // One refresh: configuration file, channel list, report, enabled controls.
  void Refresh();

 private:
  void BuildControls();
  void BuildMenus();
  QWidget* BuildLayout();

  LogServerReader* GetLogServer(bool startIfNotRunning);
  bool IsLogServerGood();
  bool IsLogServerRunning() { return GetLogServer(false) != nullptr; }
  bool IsLogServerInitialized();
  bool ConnectAnew();

  void RefreshChannelList();
  void RefreshClientList();
  void RefreshReport();
  void EnableControls();
  void ResetCaches();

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

  std::unique_ptr<ServiceController> m_controller;
  LogServerReader m_server;
  ManagerPrograms m_programs;
  // Change counters last shown: 0 at start, -1 after a start or stop, so that the next reading
  // differs whatever the server counted.
  int m_channelListCache = 0;
  int m_reportCache = 0;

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
