/*
 * Builds the texts of the two systemd units and writes, removes or looks for them in a given
 * directory. Install and Remove stop at the first failure, so the reason in error is that of the
 * failing file.
 */
#include "log_server/UnitFiles.h"

#include <cerrno>
#include <cstdio>

#include "engine/platform/FileReplace.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/StreamSocket.h"

namespace unit_files {

// The quotes keep a program path with spaces in one piece. KillMode=mixed sends SIGTERM to the
// main process only; what still runs after 60 seconds is killed.
std::string ServiceUnit(const std::string& programPath) {
  return "[Unit]\n"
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
         "\n"
         "[Install]\n"
         "WantedBy=multi-user.target\n";
}

// Names no service, so systemd starts the one with the same base name: kSocketFile and
// kServiceFile must differ in their suffix only.
std::string SocketUnit() {
  return "[Unit]\n"
         "Description=OrxLog log server socket\n"
         "\n"
         "[Socket]\n"
         "ListenStream=/run/orxlogserver/socket\n"
         "SocketMode=0660\n"
         "DirectoryMode=0750\n"
         "\n"
         "[Install]\n"
         "WantedBy=sockets.target\n";
}

namespace {

bool WriteUnit(const std::string& path, const std::string& text, std::string& error) {
  std::string reason;
  if (orx::platform::ReplaceFileContent(path, text, reason)) return true;
  error = "cannot write " + path + ": " + reason;
  return false;
}

bool RemoveUnit(const std::string& path, std::string& error) {
  // A file that is already gone counts as removed, so Remove can be repeated.
  if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
  error = "cannot remove " + path + ": " + orx::platform::ErrnoText(errno);
  return false;
}

}  // namespace

bool Install(const std::string& directory, const std::string& programPath, std::string& error) {
  return WriteUnit(directory + "/" + kSocketFile, SocketUnit(), error) &&
         WriteUnit(directory + "/" + kServiceFile, ServiceUnit(programPath), error);
}

bool Remove(const std::string& directory, std::string& error) {
  return RemoveUnit(directory + "/" + kServiceFile, error) &&
         RemoveUnit(directory + "/" + kSocketFile, error);
}

// Looks at the service file alone, which Install writes last and Remove deletes first.
bool IsInstalled(const std::string& directory) {
  return orx::platform::GetFileStatus(directory + "/" + kServiceFile).has_value();
}

}  // namespace unit_files
