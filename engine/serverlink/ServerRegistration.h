#pragma once

#include <string>

// The log server's entries in the machine settings store, shared by the server (which writes
// them when it is registered) and its clients (which start a registered server on demand).
namespace orx::serverlink {

inline constexpr const char* kSettingsKey =
    "SOFTWARE\\Kelvo Software\\Kelvo Logging 2\\OrxLogServer\\Settings";
// The server library's configuration file.
inline constexpr const char* kCurrentConfigFile = "CurrentConfigFile";
// The registered program's path (written by RegServer and Service, emptied by UnregServer).
inline constexpr const char* kLocalServer = "LocalServer32";
// "OrxLogServer" when registered as a service.
inline constexpr const char* kLocalService = "LocalService";
inline constexpr const char* kServiceParameters = "ServiceParameters";

// The registered program, "" when the server is not registered.
std::string RegisteredServerProgram();

}  // namespace orx::serverlink
