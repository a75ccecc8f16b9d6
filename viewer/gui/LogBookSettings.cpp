/*
 * Reads and writes per-user values under one key of the settings store. Everything is stored as
 * text: the number and list functions convert on top of Text and SetText, so an absent value takes
 * the same path as an empty one.
 */
#include "viewer/gui/LogBookSettings.h"

#include <QDir>

#include "engine/platform/SettingsStore.h"

namespace LogBookSettings {
namespace {

constexpr const char* kKey = "Software\\Kelvo Software\\OrxLogBook\\Settings";
using orx::platform::SettingsScope;

}  // namespace

QString Text(const char* name, const QString& fallback) {
  const auto value = orx::platform::ReadSetting(SettingsScope::CurrentUser, kKey, name);
  return value ? QString::fromStdString(*value) : fallback;
}

int Number(const char* name, int fallback) {
  bool ok = false;
  // An absent value arrives as an empty string, which toInt rejects, so it yields the fallback
  // just as "abc" does.
  const int value = Text(name).toInt(&ok);
  return ok ? value : fallback;
}

void SetText(const char* name, const QString& value) {
  orx::platform::WriteSetting(SettingsScope::CurrentUser, kKey, name, value.toStdString());
}

void SetNumber(const char* name, int value) {
  SetText(name, QString::number(value));
}

QString LastLogPath() {
  return Text("LastLogPath", QDir::homePath());
}

QStringList ParameterColumns() {
  return Text("ParameterColumns").split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

void SetParameterColumns(const QStringList& names) {
  QStringList kept;
  for (const QString& name : names) {
    // A tab inside a name would split it in two on reading: "a", "b\tc", "d" is stored as "a\td".
    if (!name.contains(QLatin1Char('\t')) && !name.contains(QLatin1Char('\n')) &&
        !name.contains(QLatin1Char('\r')))
      kept << name;
  }
  SetText("ParameterColumns", kept.join(QLatin1Char('\t')));
}

}  // namespace LogBookSettings
