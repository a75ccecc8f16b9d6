// orxlogbook: the log viewer window.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>

#include "viewer/gui/LevelImages.h"
#include "viewer/gui/MainWindow.h"
#include "viewer/gui/SingleInstance.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("OrxLogBook"));
  QApplication::setApplicationVersion(QStringLiteral("2.6.10.0"));
  QApplication::setDesktopFileName(QStringLiteral("orxlogbook"));
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
  QApplication::setWindowIcon(LevelImages::ProgramIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows KLF log files, also while they are written. A directory opens the "
                     "Open Logfile dialog there."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption separate(QStringLiteral("new-instance"),
                                    QStringLiteral("Do not hand the paths to a running viewer."));
  parser.addOption(separate);
  parser.addPositionalArgument(QStringLiteral("paths"),
                               QStringLiteral("KLF files or log channel directories to open."),
                               QStringLiteral("[paths...]"));
  parser.process(application);

  QStringList paths;
  for (const QString& path : parser.positionalArguments()) {
    paths << QFileInfo(path).absoluteFilePath();
  }
  SingleInstance instance;
  if (!parser.isSet(separate)) {
    if (instance.HandOver(paths)) return 0;
    instance.Listen();
  }
  MainWindow window;
  QObject::connect(&instance, &SingleInstance::PathsReceived, &window,
                   [&window](const QStringList& received) {
                     for (const QString& path : received) window.OpenPath(path);
                     window.raise();
                     window.activateWindow();
                   });
  window.show();
  for (const QString& path : paths) window.OpenPath(path);
  return QApplication::exec();
}
