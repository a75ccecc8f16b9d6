// orxlogservermgr: the control window of the OrxLog log server service.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "engine/serverlink/ServerAddress.h"
#include "server_manager/core/CompanionProgram.h"
#include "server_manager/core/ServiceController.h"
#include "server_manager/gui/ServerManagerWindow.h"

#ifndef ORX_BUILD_VERSION
#define ORX_BUILD_VERSION "0.0.0"
#endif
#ifndef ORX_HELP_RELATIVE_PATH
#define ORX_HELP_RELATIVE_PATH ""
#endif

namespace {

// The help page as installed relative to the program's directory; "" when it is not there.
std::string HelpFile(const QString& programDirectory) {
  const QFileInfo page(QDir(programDirectory).filePath(QStringLiteral(ORX_HELP_RELATIVE_PATH)));
  return page.isFile() ? page.absoluteFilePath().toStdString() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orxlogservermgr"));
  QApplication::setApplicationVersion(QStringLiteral(ORX_BUILD_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Administration interface for the OrxLogServer service: starts and stops the log server "
      "(through systemd when it runs, otherwise as a background process recorded in a pidfile "
      "beside the server's socket), records its configuration file and shows its open channels "
      "and report. The server is found where clients find it ($ORXLOGSERVER_ADDRESS, else the "
      "default socket)."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(application);

  const std::string directory = QApplication::applicationDirPath().toStdString();
  ManagerPrograms programs;
  programs.configManager = CompanionProgram(directory, "orxconfigmanager");
  programs.logBook = CompanionProgram(directory, "orxlogbook");
  programs.helpFile = HelpFile(QApplication::applicationDirPath());
  ServerManagerWindow window(MakeServiceController(CompanionProgram(directory, "orxlogserver")),
                             ServerAddress::Default(), programs);
  window.show();
  return QApplication::exec();
}
