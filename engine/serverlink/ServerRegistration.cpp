/*
 * Looks up the registered program in the machine-wide settings; callers cannot tell a missing
 * entry from an emptied one.
 */
#include "engine/serverlink/ServerRegistration.h"

#include "engine/platform/SettingsStore.h"

namespace orx::serverlink {

std::string RegisteredServerProgram() {
  return orx::platform::ReadSetting(orx::platform::SettingsScope::LocalMachine, kSettingsKey,
                                    kLocalServer)
      .value_or("");
}

}  // namespace orx::serverlink
