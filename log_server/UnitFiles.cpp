/*
 * Composes the texts of the systemd units and of the account and directory files, and writes them
 * to disk or removes them. Install and Remove both take their paths from Files, so Remove finds
 * what Install wrote when it gets the same two directories. AbsoluteLogDirectories reads a
 * configuration file for the directories that ServiceUnit can take as writablePaths, which opens
 * them in the otherwise read-only system.
 */
#include "log_server/UnitFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCRegionSet.h"
#include "engine/platform/FileReplace.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/StreamSocket.h"

namespace unit_files {

namespace {

// Must agree with StateDirectory=orxlogserver in ServiceUnit, which systemd places below /var/lib.
// It is also the service's working directory, TEMP and HOME, and the account's home.
constexpr const char* kStateDirectory = "/var/lib/orxlogserver";

// What the server does not need, taken away; each line lowers the exposure systemd-analyze
// security reports (docs/reliability.md).
constexpr const char* kSandbox =
    "User=orxlog\n"
    "Group=orxlog\n"
    "UMask=0027\n"
    "NoNewPrivileges=yes\n"
    "CapabilityBoundingSet=\n"
    "AmbientCapabilities=\n"
    "ProtectSystem=strict\n"
    "ProtectHome=read-only\n"
    "PrivateTmp=yes\n"
    "PrivateDevices=yes\n"
    "PrivateUsers=yes\n"
    "DevicePolicy=closed\n"
    "ProtectKernelTunables=yes\n"
    "ProtectKernelModules=yes\n"
    "ProtectKernelLogs=yes\n"
    "ProtectControlGroups=yes\n"
    "ProtectClock=yes\n"
    "ProtectHostname=yes\n"
    "ProtectProc=invisible\n"
    "ProcSubset=pid\n"
    "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
    "RestrictNamespaces=yes\n"
    "RestrictRealtime=yes\n"
    "RestrictSUIDSGID=yes\n"
    "LockPersonality=yes\n"
    "MemoryDenyWriteExecute=yes\n"
    "RemoveIPC=yes\n"
    "SystemCallArchitectures=native\n"
    "SystemCallFilter=@system-service\n"
    "SystemCallFilter=~@privileged @resources\n"
    "SystemCallErrorNumber=EPERM\n"
    // TCP, when configured, listens on loopback unless a token file is given.
    "IPAddressDeny=any\n"
    "IPAddressAllow=localhost\n";

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  std::string reason;
  if (orx::platform::ReplaceFileContent(path, text, reason)) return true;
  error = "cannot write " + path + ": " + reason;
  return false;
}

bool RemoveFile(const std::string& path, std::string& error) {
  // A file that is already gone counts as removed, so Remove also works after an Install that
  // stopped halfway.
  if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
  error = "cannot remove " + path + ": " + orx::platform::ErrnoText(errno);
  return false;
}

// Every file Install writes, with its text.
std::vector<std::pair<std::string, std::string>> Files(
    const std::string& directory, const std::string& systemConfigDirectory,
    const std::string& programPath, const std::vector<std::string>& writablePaths) {
  std::vector<std::pair<std::string, std::string>> files = {
      {directory + "/" + kSocketFile, SocketUnit()},
      {directory + "/" + kServiceFile, ServiceUnit(programPath, writablePaths)}};
  if (!systemConfigDirectory.empty()) {
    files.push_back({systemConfigDirectory + "/sysusers.d/" + kSystemFile, SysusersText()});
    files.push_back({systemConfigDirectory + "/tmpfiles.d/" + kSystemFile, TmpfilesText()});
  }
  return files;
}

}  // namespace

std::string ServiceUnit(const std::string& programPath,
                        const std::vector<std::string>& writablePaths) {
  // The quotes keep a program path with spaces one word. With Type=notify the start counts as
  // complete only when the program reports itself ready.
  std::string unit =
      "[Unit]\n"
      "Description=OrxLog log server\n"
      "Requires=orxlogserver.socket\n"
      "After=orxlogserver.socket\n"
      "\n"
      "[Service]\n"
      "Type=notify\n"
      "ExecStart=\"" +
      programPath +
      "\"\n"
      "KillMode=mixed\n"
      "KillSignal=SIGTERM\n"
      "TimeoutStopSec=60\n"
      // The default LogDirectory is %TEMP%: the state directory, which outlives a stop (a
      // private /tmp does not). Relative directories lie below it too.
      "StateDirectory=orxlogserver\n"
      "StateDirectoryMode=0750\n"
      "WorkingDirectory=" +
      std::string(kStateDirectory) + "\nEnvironment=TEMP=" + kStateDirectory +
      " HOME=" + kStateDirectory + "\n" + kSandbox;
  // These lines belong to [Service] and so must come before [Install] is appended. The "-" lets
  // the service start when the directory is missing, and the quotes keep "/data/my logs" one path.
  for (const std::string& path : writablePaths) unit += "ReadWritePaths=-\"" + path + "\"\n";
  return unit +
         "\n"
         "[Install]\n"
         "WantedBy=multi-user.target\n";
}

// No service is named here, so systemd starts the one with the same stem: kSocketFile and
// kServiceFile must change together. Path and directory mode repeat those of TmpfilesText.
std::string SocketUnit() {
  return "[Unit]\n"
         "Description=OrxLog log server socket\n"
         "\n"
         "[Socket]\n"
         "ListenStream=/run/orxlogserver/socket\n"
         "SocketUser=orxlog\n"
         "SocketGroup=orxlog\n"
         "SocketMode=0660\n"
         "DirectoryMode=0750\n"
         "\n"
         "[Install]\n"
         "WantedBy=sockets.target\n";
}

// The account name must be the one in User= of the service and SocketUser= of the socket. The "-"
// leaves the choice of the user id to the system.
std::string SysusersText() {
  return "# The log server's account; members of its group may log through its socket.\n"
         "u orxlog - \"OrxLog log server\" " +
         std::string(kStateDirectory) + "\n";
}

// Needed at each boot because /run starts out empty; the last "-" means that the content is not
// cleaned up by age.
std::string TmpfilesText() {
  return "# The socket directory of the log server: its clients must be in the group orxlog.\n"
         "d /run/orxlogserver 0750 orxlog orxlog -\n";
}

std::vector<std::string> AbsoluteLogDirectories(const std::string& configFile) {
  std::vector<std::string> directories;
  if (configFile.empty()) return directories;
  CCRegionSet set;
  // SourceName has to be in the set before the adapter is built from it.
  set.SetValue("StdConfig", "SourceName", configFile.c_str());
  CCConfigAdapterFile reader(set);
  for (const CCPropertySet& section : set) {
    const std::string name(section.GetName().View());
    // These are general sections; the remaining ones are taken as channels.
    if (name == "StdConfig" || name == "LoggingApplication" || name == "Application") continue;
    const CCProperty* entry = section.Find("LogDirectory");
    if (entry == nullptr) continue;
    std::string directory(entry->GetValue().View());
    // Replaced before the test for a leading slash, so that "\var\log" counts as the absolute
    // "/var/log".
    std::replace(directory.begin(), directory.end(), '\\', '/');
    // Leaves out relative, %NAME% and drive paths such as "D:/logs". A quote inside the path would
    // end the quoting in ServiceUnit too early.
    if (!directory.starts_with('/') || directory.find('"') != std::string::npos) continue;
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.push_back(directory);
  }
  return directories;
}

bool Install(const std::string& directory, const std::string& systemConfigDirectory,
             const std::string& programPath, const std::vector<std::string>& writablePaths,
             std::string& error) {
  const auto files = Files(directory, systemConfigDirectory, programPath, writablePaths);
  for (const auto& [path, text] : files) {
    // The sysusers.d and tmpfiles.d directories may be missing below a test's root.
    if (path.starts_with(systemConfigDirectory + "/") && !systemConfigDirectory.empty())
      orx::platform::CreateDirectories(path.substr(0, path.find_last_of('/')));
    if (WriteFile(path, text, error)) continue;
    std::string ignored;
    // Removes every path of the list, not just those written in this call, so files of an earlier
    // installation there go too. Its own error goes into ignored, and the caller sees why the
    // write failed.
    Remove(directory, systemConfigDirectory, ignored);
    return false;
  }
  return true;
}

bool Remove(const std::string& directory, const std::string& systemConfigDirectory,
            std::string& error) {
  // Only the paths are used, so the program path and the writable paths may be empty. The first
  // file that cannot be removed ends the loop, and those behind it stay.
  for (const auto& [path, text] : Files(directory, systemConfigDirectory, "", {})) {
    if (!RemoveFile(path, error)) return false;
  }
  return true;
}

bool IsInstalled(const std::string& directory) {
  // The service file alone decides; a socket file without it does not count as installed.
  return orx::platform::GetFileStatus(directory + "/" + kServiceFile).has_value();
}

}  // namespace unit_files
