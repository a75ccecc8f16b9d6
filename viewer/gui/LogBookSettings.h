#pragma once

#include <QString>
#include <QStringList>

// The viewer's settings: the values of the section "Settings" of the program's key in the
// engine's settings store, read with the program's defaults when absent.
namespace LogBookSettings {

// A text value; fallback when absent.
QString Text(const char* name, const QString& fallback = {});
// A number value; fallback when absent or not a number.
int Number(const char* name, int fallback);
void SetText(const char* name, const QString& value);
void SetNumber(const char* name, int value);

// "LastLogPath", by default the user's home directory.
QString LastLogPath();

// "ParameterColumns": the parameter names last chosen as columns, in order (none by default).
// Kept tab-separated; a name holding a tab or a line break is not kept.
QStringList ParameterColumns();
void SetParameterColumns(const QStringList& names);

}  // namespace LogBookSettings
