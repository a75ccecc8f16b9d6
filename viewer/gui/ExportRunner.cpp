/*
 * Collects the chosen rows in an export adapter on a background task and only then opens and
 * writes the target file. The configuration is built beforehand on the calling thread, and the
 * task reports back through one outcome variable. That variable decides the message and the result
 * once the task has ended.
 */
#include "viewer/gui/ExportRunner.h"

#include <QFileInfo>
#include <QMessageBox>

#include "engine/platform/FreeMemory.h"
#include "viewer/core/CCLogAdapterFileEx.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/gui/BackgroundTask.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookSettings.h"

namespace ExportRunner {
namespace {

constexpr int kProgressStep = 4096;

CCExportConfiguration Configuration(const LogBookDocument& document, const QString& path) {
  CCExportConfiguration configuration;
  configuration.channelName = document.Channel().toStdString();
  configuration.computerName = document.Computer().toStdString();
  configuration.applicationName = document.Application().toStdString();
  const QString directory = QFileInfo(path).absolutePath();
  // A file directly under the root has the one-character directory "/", which is passed on as an
  // empty text.
  configuration.directory = directory.size() > 1 ? directory.toStdString() : std::string();
  configuration.templateTXT = LogBookSettings::Text("TemplateFileTXT").toStdString();
  configuration.templateHTML = LogBookSettings::Text("TemplateFileHTML").toStdString();
  configuration.templateXML = LogBookSettings::Text("TemplateFileXML").toStdString();
  return configuration;
}

}  // namespace

bool Run(QWidget* parent, LogBookDocument& document, CCViewPort& viewPort, const RowIntervals& rows,
         const QString& path) {
  const std::string target = path.toStdString();
  const CCExportConfiguration configuration = Configuration(document, path);
  enum class Outcome { kWritten, kNotWritten, kCannotOpen };
  // This start value is what a cancelled task leaves behind, giving false without a message. The
  // task writes it by reference, so it may be read only after the task has ended.
  Outcome outcome = Outcome::kNotWritten;
  BackgroundTask::Run(
      parent, QStringLiteral("Export"), QStringLiteral("Exporting log entries..."),
      static_cast<int>(IntervalRowCount(rows)), [&](BackgroundTask::Control& control) {
        // The adapter and the handles it keeps live on this thread only and are
        // gone, their memory given back, before the window hears of the end.
        std::unique_ptr<CCExportAdapter> adapter = CreateExportAdapter(target, configuration);
        int added = 0;
        for (const auto& [first, last] : rows) {
          for (int row = first; row <= last; ++row) {
            OrxLogMsg entry = viewPort.GetEntry(row);
            adapter->AddEntry(entry);
            // Progress and cancel are looked at once per 4096 rows: 10000 rows give checks at 4096
            // and 8192, and an export of fewer than 4096 rows runs through.
            if (++added % kProgressStep == 0) {
              control.done = added;
              if (control.cancel) return;
            }
          }
        }
        // Opening waits until the rows are collected, so the return on cancel above comes before
        // the target is touched.
        if (!adapter->OpenExportFile(target)) {
          outcome = Outcome::kCannotOpen;
          return;
        }
        outcome = adapter->WriteAll() ? Outcome::kWritten : Outcome::kNotWritten;
        adapter.reset();  // closes the file with the format's closing part
        orx::platform::ReturnFreeMemory();
      });
  // A cancel that came while the file was written leaves the whole file.
  if (outcome == Outcome::kCannotOpen) {
    QMessageBox::warning(parent, QStringLiteral("Error"),
                         QStringLiteral("Can't write to '") + path +
                             QStringLiteral("'. File may be in use or write protected."));
  }
  return outcome == Outcome::kWritten;
}

}  // namespace ExportRunner
