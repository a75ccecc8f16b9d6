#include "config_manager/gui/ProgramSettings.h"

#include "engine/platform/SettingsStore.h"

namespace {

std::string KeyOf(const QString& group) {
  return ("Software\\Kelvo Software\\OrxConfigManager\\" + group).toStdString();
}

}  // namespace

QString ReadProgramSetting(const QString& group, const QString& name) {
  const std::optional<std::string> value = orx::platform::ReadSetting(
      orx::platform::SettingsScope::CurrentUser, KeyOf(group), name.toStdString());
  return QString::fromStdString(value.value_or(""));
}

bool WriteProgramSetting(const QString& group, const QString& name, const QString& value) {
  return orx::platform::WriteSetting(orx::platform::SettingsScope::CurrentUser, KeyOf(group),
                                     name.toStdString(), value.toStdString());
}
