#pragma once

#include <string>
#include <vector>

// The systemd units of the log server service and the system files they rely on:
// orxlogserver.socket (the Unix socket /run/orxlogserver/socket, mode 0660, owned by the account
// orxlog, in a directory of mode 0750 that stays across stops), orxlogserver.service (Type=notify,
// started by the socket, stopped with SIGTERM, run as the unprivileged account orxlog with its
// state directory /var/lib/orxlogserver as working directory and TEMP, and sandboxed: no
// capabilities, a read-only system but for the state directory and the configured absolute log
// directories), the account in a sysusers.d file and the socket directory in a tmpfiles.d file.
namespace unit_files {

inline constexpr const char* kDefaultDirectory = "/etc/systemd/system";
inline constexpr const char* kDefaultSystemConfigDirectory = "/etc";
inline constexpr const char* kServiceFile = "orxlogserver.service";
inline constexpr const char* kSocketFile = "orxlogserver.socket";
// The name of the sysusers.d and tmpfiles.d files.
inline constexpr const char* kSystemFile = "orxlogserver.conf";

// The unit texts for the server program at programPath; writablePaths become ReadWritePaths=
// entries (missing ones ignored), so that the service may write log directories outside its
// state directory.
std::string ServiceUnit(const std::string& programPath,
                        const std::vector<std::string>& writablePaths = {});
std::string SocketUnit();
// The sysusers.d and tmpfiles.d texts: the account orxlog and the socket directory.
std::string SysusersText();
std::string TmpfilesText();

// The absolute "LogDirectory" values of the configuration file's channels (as written, '\'
// read as '/'); none when the file cannot be read. %NAME% and relative values resolve into the
// service's state directory, which it may write anyway.
std::vector<std::string> AbsoluteLogDirectories(const std::string& configFile);

// Writes both units into directory and, when systemConfigDirectory is not empty, the sysusers.d
// and tmpfiles.d files below it; false with a reason, and then nothing of it is left behind.
bool Install(const std::string& directory, const std::string& systemConfigDirectory,
             const std::string& programPath, const std::vector<std::string>& writablePaths,
             std::string& error);
// Removes what Install wrote when present; false with a reason when one cannot be removed.
bool Remove(const std::string& directory, const std::string& systemConfigDirectory,
            std::string& error);
// Whether the service is installed in directory.
bool IsInstalled(const std::string& directory);

}  // namespace unit_files
