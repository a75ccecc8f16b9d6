#pragma once

#include <QString>

class QWidget;

// The file-save dialog of the viewer's commands: an overwrite prompt, and defaultSuffix appended
// to a name chosen without one. start is a file (the dialog opens in its folder with its name
// filled in) or a folder; "" starts where the platform chooses. Returns the chosen path, "" when
// cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& start, const QString& filter,
                       const QString& defaultSuffix);
