#pragma once

#include <QString>

#include "viewer/gui/RowIntervals.h"

class CCViewPort;
class LogBookDocument;
class QWidget;

// Writes rows of a list to a file through the viewer core's export adapters, in the format the
// file's extension names. The work runs off the window thread with a progress dialog that can
// cancel it; the window keeps answering meanwhile.
namespace ExportRunner {

// False when the file could not be written (after the message) or the export was cancelled
// before writing began (no file is made then).
bool Run(QWidget* parent, LogBookDocument& document, CCViewPort& viewPort, const RowIntervals& rows,
         const QString& path);

}  // namespace ExportRunner
