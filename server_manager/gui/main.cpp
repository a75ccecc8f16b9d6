// orxlogservermgr: the control window of the OrxLog log server service.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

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

// --help, --version and unknown options are answered before any display is needed.
// The exit code to end with, or -1 to go on.
int ReadCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Administration interface for the OrxLogServer service: starts and stops the log server "
      "(through systemd when it runs, otherwise as a background process recorded in a pidfile "
      "beside the server's socket), records its configuration file and shows its open channels "
      "and report. The server is found where clients find it ($ORXLOGSERVER_ADDRESS, else the "
      "default socket)."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "orxlogservermgr: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "orxlogservermgr: unexpected argument '%s'\n",
                 qPrintable(parser.positionalArguments().first()));
    return 2;
  }
  if (parser.isSet(help)) {
    // Without an application object Qt cannot know the program's name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("orxlogservermgr"));
    std::fputs(qPrintable(text), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::puts("orxlogservermgr " ORX_BUILD_VERSION);
    return 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int exitCode = ReadCommandLine(argc, argv); exitCode >= 0) return exitCode;
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orxlogservermgr"));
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
