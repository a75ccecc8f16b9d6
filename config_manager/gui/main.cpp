// orxconfigmanager: the editor of configuration files, and their check from the command line.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "config_manager/core/CConfigFile.h"
#include "config_manager/core/ConfigCheck.h"
#include "config_manager/gui/CMainWindow.h"

namespace {

// "-Redist" or "/Redist" in any letter case: the file type is registered by the installed
// desktop entry and MIME package, so the program has nothing left to do.
bool AsksForRedist(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if ((argument.startsWith('-') || argument.startsWith('/')) &&
        argument.mid(1).compare("Redist", Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

int RunCheck(int argc, char** argv, const std::string& path) {
  QCoreApplication application(argc, argv);
  CConfigFile document;
  std::string error;
  if (!document.Open(path, error)) {
    std::cerr << "orxconfigmanager: " << error << "\n";
    return 2;
  }
  const CheckReport report =
      CheckConfiguration(document.Configuration(),
                         QCoreApplication::applicationFilePath().toStdString(), &document.Text());
  std::cout << report.Text();
  return report.Passed() ? 0 : 1;
}

}  // namespace

// An exception nothing below caught ends the program as before (an abort), named by the program.
int main(int argc, char** argv) try {
  if (AsksForRedist(argc, argv)) return 0;
  CLI::App cli{"OrxConfigManager: edits OrxLog configuration files (.kcf)."};
  cli.set_version_flag("--version", "orxconfigmanager " ORX_VERSION);
  std::string file;
  std::string checkFile;
  std::string workerFile;
  cli.add_option("file", file, "Configuration file to open in the editor");
  cli.add_option("--check", checkFile,
                 "Open every channel of FILE with the logging engine in a child process, report "
                 "channel by channel and point out unknown keys and values the engine reads "
                 "differently; exit status 1 when a channel does not open, 2 when FILE cannot "
                 "be read. Touches nothing outside its scratch directory: the channels write "
                 "there, their real log directories are only examined, and the log server of a "
                 "SVRCOM channel is only greeted (no initialisation, no channel opened)")
      ->option_text("FILE");
  cli.add_option("--check-worker", workerFile, "Internal: the child process of --check")
      ->option_text("FILE");
  CLI11_PARSE(cli, argc, argv);

  if (!workerFile.empty()) return RunCheckWorker(workerFile, std::cout);
  if (!checkFile.empty()) return RunCheck(argc, argv, checkFile);

  QApplication application(argc, argv);
  QApplication::setApplicationName("OrxConfigManager");
  CMainWindow window(QApplication::applicationFilePath());
  if (!file.empty()) window.OpenFile(QString::fromStdString(file));
  window.show();
  return QApplication::exec();
} catch (const std::exception& error) {
  std::fprintf(stderr, "orxconfigmanager: %s\n", error.what());
  std::abort();
}
