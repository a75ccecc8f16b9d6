#pragma once

#include <QString>

// The editor's per-user settings in the engine's settings store, below the key
// "Software\Kelvo Software\OrxConfigManager\<group>".

// The value, or "" when it is not set.
QString ReadProgramSetting(const QString& group, const QString& name);
// False when the store could not be written.
bool WriteProgramSetting(const QString& group, const QString& name, const QString& value);
