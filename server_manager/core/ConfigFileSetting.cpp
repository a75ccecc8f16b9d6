/*
 * Reads and writes one machine-wide setting. Both functions use the same scope, key and value
 * name, so each sees what the other stored.
 */
#include "server_manager/core/ConfigFileSetting.h"

#include "engine/platform/SettingsStore.h"
#include "engine/serverlink/ServerRegistration.h"

using orx::platform::SettingsScope;

std::string ReadCurrentConfigFile() {
  // A missing value and a recorded empty path both come back as "".
  return orx::platform::ReadSetting(SettingsScope::LocalMachine, orx::serverlink::kSettingsKey,
                                    orx::serverlink::kCurrentConfigFile)
      .value_or("");
}

bool WriteCurrentConfigFile(const std::string& path, std::string& error) {
  if (orx::platform::WriteSetting(SettingsScope::LocalMachine, orx::serverlink::kSettingsKey,
                                  orx::serverlink::kCurrentConfigFile, path))
    return true;
  // Looked up only after a failed write, to name the file in the message.
  const auto location =
      orx::platform::LocateSettings(SettingsScope::LocalMachine, orx::serverlink::kSettingsKey);
  const std::string file = location ? location->file : "the machine settings store";
  error = "The configuration file could not be recorded in " + file +
          ". Only a user who may change the machine's settings (usually root) can choose the "
          "server's configuration file.";
  return false;
}
