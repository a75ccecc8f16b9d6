#pragma once

#include <string>

// The systemd units of the log server service: orxlogserver.socket (the Unix socket
// /run/orxlogserver/socket, mode 0660, in a directory of mode 0750) and orxlogserver.service
// (Type=notify, started by the socket, stopped with SIGTERM).
namespace unit_files {

inline constexpr const char* kDefaultDirectory = "/etc/systemd/system";
inline constexpr const char* kServiceFile = "orxlogserver.service";
inline constexpr const char* kSocketFile = "orxlogserver.socket";

// The two unit texts for the server program at programPath.
std::string ServiceUnit(const std::string& programPath);
std::string SocketUnit();

// Writes both units into directory; false with a reason.
bool Install(const std::string& directory, const std::string& programPath, std::string& error);
// Removes both units when present; false with a reason when one cannot be removed.
bool Remove(const std::string& directory, std::string& error);
// Whether the service is installed in directory.
bool IsInstalled(const std::string& directory);

}  // namespace unit_files
