#pragma once

#include <QString>
#include <vector>

class CCViewPort;
class LogBookDocument;
class QWidget;

// Writes rows of a list to a file through the viewer core's export adapters, in the format the
// file's extension names, with a progress dialog that can cancel long exports.
namespace ExportRunner {

// False when the file could not be written (after the message) or the export was cancelled.
bool Run(QWidget* parent, LogBookDocument& document, CCViewPort& viewPort,
         const std::vector<int>& rows, const QString& path);

}  // namespace ExportRunner
