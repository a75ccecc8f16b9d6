// orxlogbook: the log viewer window.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "viewer/gui/LevelImages.h"
#include "viewer/gui/MainWindow.h"
#include "viewer/gui/SingleInstance.h"

// Returns 2 for a command line that cannot be parsed, 0 after help, version or a successful
// hand-over, and otherwise the result of the event loop.
int main(int argc, char** argv) {
  // Name and version are static properties, so they can be set before the application object
  // exists; --version prints the version from here.
  QApplication::setApplicationName(QStringLiteral("OrxLogBook"));
  QApplication::setApplicationVersion(QStringLiteral(ORX_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows KLF log files, also while they are written. A directory opens the "
                     "Open Logfile dialog there."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption separate(QStringLiteral("new-instance"),
                                    QStringLiteral("Do not hand the paths to a running viewer."));
  parser.addOptions({help, version, separate});
  parser.addPositionalArgument(QStringLiteral("paths"),
                               QStringLiteral("KLF files or log channel directories to open."),
                               QStringLiteral("[paths...]"));
  // Read before the window system is reached, so that --help works without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Unlike process(), parse() neither needs an application object nor ends the program, so errors,
  // help and version are handled here.
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "orxlogbook: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(help)) {
    // Without an application object Qt does not know the program's name and leaves a placeholder
    // in the usage line, which is filled in here.
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                    QStringLiteral("orxlogbook"))),
               stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("orxlogbook %s\n", qPrintable(QApplication::applicationVersion()));
    return 0;
  }

  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("orxlogbook"));
  LevelImages::SelectIconTheme();
  QApplication::setWindowIcon(LevelImages::ProgramIcon());
  QStringList paths;
  for (const QString& path : parser.positionalArguments()) {
    // Made absolute because the paths may be handed to a viewer started in another working
    // directory, where relative ones would name other files.
    paths << QFileInfo(path).absoluteFilePath();
  }
  SingleInstance instance;
  // Handing over is tried first, and only a start that finds no running viewer listens itself.
  // With --new-instance neither happens, so later starts do not reach this viewer.
  if (!parser.isSet(separate)) {
    if (instance.HandOver(paths)) return 0;
    instance.Listen();
  }
  MainWindow window;
  // The window is the connection's context, so the lambda, which holds a reference to it, is
  // disconnected when the window is destroyed. An empty list opens nothing and just brings the
  // window forward.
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
