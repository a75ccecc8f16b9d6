/*
 * Works out where a channel would write and whether that place, or the log server, could take its
 * output. A channel's configured directory is read from its section, replaced by a default when
 * empty and resolved; the resulting path is what LogDirectoryProblem examines. The server probe
 * needs no configuration, as it takes the default address.
 */
#include "config_manager/core/CheckTargets.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/platform/FileSystem.h"
#include "engine/serverlink/ServerAddress.h"
#include "engine/serverlink/ServerConnection.h"
#include "engine/store/LogDirectory.h"

namespace {

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string ResolvedLogDirectory(const std::string& channel, const std::string& configured) {
  // The same default the engine's file channels take.
  std::string fallback = "%TEMP%";
  // An empty value gives "%TEMP%" for StdLog and "%TEMP%/Net" for a channel "Net".
  if (channel != "StdLog") fallback += "/" + channel;
  return ResolveLogDirectory(DropTrailingSeparator(configured.empty() ? fallback : configured));
}

std::string RealLogDirectory(const CCRegionSet& config, const std::string& channel) {
  CCStrStream configured;
  config.GetString(channel.c_str(), "LogDirectory", configured, "");
  return ResolvedLogDirectory(channel, configured.Text());
}

std::string LogDirectoryProblem(const std::string& directory) {
  std::string existing = directory;
  // Climbs to the nearest level that exists: with only "/var" present, "/var/log/app" becomes
  // "/var/log" and then "/var". ParentOf ends at "/", which bounds the loop.
  while (!orx::platform::GetFileStatus(existing)) {
    if (existing == "/") return "nothing of it exists";
    existing = ParentOf(existing);
  }
  if (!orx::platform::GetFileStatus(existing)->isDirectory) {
    return "'" + existing + "' is not a directory";
  }
  if (access(existing.c_str(), W_OK | X_OK) != 0) {
    return existing == directory ? "it is not writable"
                                 : "it cannot be created in '" + existing + "' (not writable)";
  }
  struct statvfs space {};
  // A failing statvfs is not reported as a problem. f_bavail counts the blocks available to
  // unprivileged users.
  if (statvfs(existing.c_str(), &space) == 0 && space.f_bavail == 0) {
    return "its file system has no free space";
  }
  return "";
}

std::string ProbeLogServer() {
  ServerConnection connection;
  std::string error;
  const ServerAddress address = ServerAddress::Default();
  const bool answered = connection.Open(address, error, false);
  connection.Close();
  return answered ? "" : address.ToString() + ": " + error;
}

bool IsServerChannel(const CCRegionSet& config, const std::string& channel) {
  CCStrStream destination;
  config.GetString(channel.c_str(), "LogDestination", destination, "");
  return destination.View() == "SVRCOM";
}
