#pragma once

#include <QString>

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

}  // namespace LogBookSettings
