/*
 * Exports take two passes: the rows are first read from the view port into an adapter, then the
 * file is opened and written in one go. Run sets up the adapter from the document's names and the
 * template settings, feeds it while the progress dialog is up, and ends by destroying it.
 * Cancelling is possible only during the first pass.
 */
#include "viewer/gui/ExportRunner.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include "viewer/core/CCLogAdapterFileEx.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"

namespace ExportRunner {
namespace {

constexpr std::size_t kProgressStep = 4096;

CCExportConfiguration Configuration(const LogBookDocument& document, const QString& path) {
  CCExportConfiguration configuration;
  configuration.channelName = document.Channel().toStdString();
  configuration.computerName = document.Computer().toStdString();
  configuration.applicationName = document.Application().toStdString();
  const QString directory = QFileInfo(path).absolutePath();
  // A file directly in the root, such as "/a.txt", has the one-character directory "/", which is
  // passed on as an empty string; "/tmp/a.txt" gives "/tmp".
  configuration.directory = directory.size() > 1 ? directory.toStdString() : std::string();
  configuration.templateTXT = LogBookSettings::Text("TemplateFileTXT").toStdString();
  configuration.templateHTML = LogBookSettings::Text("TemplateFileHTML").toStdString();
  configuration.templateXML = LogBookSettings::Text("TemplateFileXML").toStdString();
  return configuration;
}

}  // namespace

bool Run(QWidget* parent, LogBookDocument& document, CCViewPort& viewPort,
         const std::vector<int>& rows, const QString& path) {
  const std::string target = path.toStdString();
  std::unique_ptr<CCExportAdapter> adapter =
      CreateExportAdapter(target, Configuration(document, path));
  QProgressDialog progress(QStringLiteral("Exporting log entries..."), QStringLiteral("Cancel"), 0,
                           static_cast<int>(rows.size()), parent);
  progress.setWindowTitle(QStringLiteral("Export"));
  progress.setMinimumDuration(500);
  progress.setWindowModality(Qt::WindowModal);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    OrxLogMsg entry = viewPort.GetEntry(rows[i]);
    adapter->AddEntry(entry);
    // Rows 0, 4096, 8192 and so on update the dialog. As it is modal, setValue handles pending
    // events, so a click on Cancel can be seen only after that call.
    if (i % kProgressStep == 0) {
      progress.setValue(static_cast<int>(i));
      if (progress.wasCanceled()) return false;
    }
  }
  progress.setValue(static_cast<int>(rows.size()));
  if (!adapter->OpenExportFile(target)) {
    QMessageBox::warning(parent, QStringLiteral("Error"),
                         QStringLiteral("Can't write to '") + path +
                             QStringLiteral("'. File may be in use or write protected."));
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The result is kept in a variable because the adapter is gone before the return.
  const bool written = adapter->WriteAll();
  adapter.reset();  // closes the file with the format's closing part
  QApplication::restoreOverrideCursor();
  return written;
}

}  // namespace ExportRunner
