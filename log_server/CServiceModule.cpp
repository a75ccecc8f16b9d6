/*
 * Turns a command line into Options and carries them out: it writes unit files, registers or
 * unregisters the program, or serves clients. ParseCommandLine takes the registration words out
 * before CLI11 sees the rest, and Execute picks one path. Registering goes through unit files, the
 * machine settings store and systemctl, after removing an installed service. Serving checks
 * addresses and token first, then builds kernel and server, adds the listeners, opens the sequence
 * journal and only then reports readiness. At the end the socket file goes first, then the library
 * writes out its channels, then the written batches are recorded.
 */
#include "log_server/CServiceModule.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

#include <orxloglib2/OrxLogLib.h>

#include "engine/platform/Environment.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ListeningSocket.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/ServiceSupport.h"
#include "engine/platform/SettingsStore.h"
#include "engine/serverlink/ServerAddress.h"
#include "engine/serverlink/ServerRegistration.h"
#include "log_server/CLogServer.h"
#include "log_server/CLogServerKernel.h"
#include "log_server/UnitFiles.h"

#ifndef ORX_BUILD_VERSION
#define ORX_BUILD_VERSION "unknown"
#endif

namespace {

using Word = CServiceModule::Options::Word;
using orx::platform::SettingsScope;

constexpr const char* kServiceName = "OrxLogServer";
// Connecting to a Unix socket needs write permission on its file, so the owner and the group can
// connect and others cannot; the directory mode lets the same two reach it.
constexpr unsigned kSocketMode = 0660;
constexpr unsigned kSocketDirectoryMode = 0750;
constexpr int kLockWaitMs = 15000;

// "-RegServer", "/service", "--UnregServer": a registration word, in any letter case.
Word RegistrationWord(std::string argument) {
  // Skips one kind of prefix only, slashes or dashes: "--UnregServer" gives start 2 and then
  // "unregserver". A start of 0 means there was no prefix, and npos an argument that is empty or
  // nothing but prefix; neither is a word.
  const std::size_t start = argument.find_first_not_of(argument.starts_with('/') ? "/" : "-");
  if (start == 0 || start == std::string::npos) return Word::None;
  argument = argument.substr(start);
  std::transform(argument.begin(), argument.end(), argument.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (argument == "regserver") return Word::RegServer;
  if (argument == "service") return Word::Service;
  if (argument == "unregserver") return Word::UnregServer;
  return Word::None;
}

std::string ProgramPath() {
  // The link names the running program's file whatever argv[0] says. readlink adds no terminating
  // zero, so the string is built from the returned length; a failed call gives the bare program
  // name.
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : "orxlogserver";
}

bool SystemdRuns() {
  return orx::platform::GetFileStatus("/run/systemd/system").has_value();
}

// systemctl is asked only for the system's own unit directory; a directory given for tests or
// packaging is only written.
void Systemctl(const std::string& unitDirectory, const std::vector<std::string>& arguments) {
  if (unitDirectory == unit_files::kDefaultDirectory && SystemdRuns())
    orx::platform::RunAndWait("systemctl", arguments);
}

bool WriteRegistration(const std::string& name, const std::string& value) {
  if (orx::platform::WriteSetting(SettingsScope::LocalMachine, orx::serverlink::kSettingsKey, name,
                                  value))
    return true;
  std::cerr << "orxlogserver: cannot write the setting " << name << " (machine settings store)\n";
  return false;
}

// Stops and removes an installed service, as every registration does first.
bool RemoveService(const std::string& unitDirectory, const std::string& systemConfigDirectory) {
  // With nothing installed there is nothing to undo, which counts as success. Otherwise the units
  // are stopped and disabled while systemd can still find their files, and daemon-reload follows
  // the removal so that it forgets them.
  if (!unit_files::IsInstalled(unitDirectory)) return true;
  Systemctl(unitDirectory, {"stop", "orxlogserver.service", "orxlogserver.socket"});
  Systemctl(unitDirectory, {"disable", "orxlogserver.service", "orxlogserver.socket"});
  std::string error;
  if (!unit_files::Remove(unitDirectory, systemConfigDirectory, error)) {
    std::cerr << "orxlogserver: Service could not be deleted (" << error << ")\n";
    return false;
  }
  Systemctl(unitDirectory, {"daemon-reload"});
  return true;
}

std::string ConfigFileOf(const CServiceModule::Options& options) {
  // The command line wins over the stored setting, and "" stands for neither. Register takes from
  // this file the log directories it hands to Install.
  if (!options.configFile.empty()) return options.configFile;
  return orx::platform::ReadSetting(SettingsScope::LocalMachine, orx::serverlink::kSettingsKey,
                                    orx::serverlink::kCurrentConfigFile)
      .value_or("");
}

// The account and the socket directory of the service exist before its units start.
void CreateAccountAndSocketDirectory(const std::string& unitDirectory) {
  if (unitDirectory != unit_files::kDefaultDirectory || !SystemdRuns()) return;
  // The account comes first, since systemd-tmpfiles can give a directory only to an account that
  // already exists.
  orx::platform::RunAndWait("systemd-sysusers", {unit_files::kSystemFile});
  orx::platform::RunAndWait("systemd-tmpfiles", {"--create", unit_files::kSystemFile});
}

// The service's files are written first: a registration that fails there leaves the machine's
// settings as they were, and one whose settings cannot be written takes its files away again.
int Register(const CServiceModule::Options& options) {
  const std::string unitDirectory = options.unitDirectory;
  if (!RemoveService(unitDirectory, options.systemConfigDirectory)) return 1;
  const bool service = options.word == Word::Service;
  std::string error;
  if (service &&
      !unit_files::Install(unitDirectory, options.systemConfigDirectory, ProgramPath(),
                           unit_files::AbsoluteLogDirectories(ConfigFileOf(options)), error)) {
    std::cerr << "orxlogserver: Couldn't create service (" << error << ")\n";
    return 1;
  }
  // RegServer stores empty strings under the two service names, which also wipes what an earlier
  // Service registration left there. The chain stops at the first write that fails.
  if (!WriteRegistration(orx::serverlink::kLocalServer, ProgramPath()) ||
      !WriteRegistration(orx::serverlink::kLocalService, service ? kServiceName : "") ||
      !WriteRegistration(orx::serverlink::kServiceParameters, service ? "-Service" : "")) {
    if (service) unit_files::Remove(unitDirectory, options.systemConfigDirectory, error);
    return 1;
  }
  if (!service) return 0;
  CreateAccountAndSocketDirectory(unitDirectory);
  // The reload makes systemd read the new files before one of them is enabled. Only the socket
  // unit is enabled, and without --now, so this call does not start it at once.
  Systemctl(unitDirectory, {"daemon-reload"});
  Systemctl(unitDirectory, {"enable", "orxlogserver.socket"});
  return 0;
}

int Unregister(const CServiceModule::Options& options) {
  // The files go before the settings, so a service that cannot be removed stays registered. The
  // settings are emptied, not deleted, and CurrentConfigFile is not among them.
  if (!RemoveService(options.unitDirectory, options.systemConfigDirectory)) return 1;
  for (const char* name : {orx::serverlink::kLocalServer, orx::serverlink::kLocalService,
                           orx::serverlink::kServiceParameters}) {
    if (!WriteRegistration(name, "")) return 1;
  }
  return 0;
}

// The token must be a secret only its owner can read.
bool ReadToken(const std::string& path, std::string& token, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = "cannot read the token file " + path;
    return false;
  }
  // Any permission bit for group or others is refused: 0640 & 0077 leaves 0040, while 0600 leaves
  // 0.
  if ((status.st_mode & 0077) != 0) {
    error = "the token file " + path + " must not be readable by group or others (chmod 600)";
    return false;
  }
  std::ifstream in(path);
  // Only the first line counts; getline drops the line feed but would keep a carriage return.
  // token arrives empty, so a file that cannot be opened is reported as empty too.
  std::getline(in, token);
  if (token.empty()) {
    error = "the token file " + path + " is empty";
    return false;
  }
  return true;
}

bool IsLoopback(const std::string& host) {
  return host == "::1" || host.rfind("127.", 0) == 0;
}

// The TCP address and token the options give, checked before anything is set up.
struct TcpSettings {
  ServerAddress address;
  std::string token;
};

bool ReadTcpSettings(const CServiceModule::Options& options, TcpSettings& tcp) {
  ServerAddress& address = tcp.address;
  std::string& token = tcp.token;
  std::string error;
  if (!ServerAddress::Parse("tcp:" + options.tcp, address, error)) {
    std::cerr << "orxlogserver: " << error << "\n";
    return false;
  }
  if (!options.tokenFile.empty() && !ReadToken(options.tokenFile, token, error)) {
    std::cerr << "orxlogserver: " << error << "\n";
    return false;
  }
  if (token.empty() && !IsLoopback(address.host)) {
    std::cerr << "orxlogserver: TCP on " << address.host
              << " needs --token-file; without one only loopback addresses are allowed\n";
    return false;
  }
  return true;
}

// The listeners add their addresses to listening; they are printed once every listener is set
// up, so that a failure leaves no "listening on" line behind.
bool AddTcpListener(TcpSettings tcp, CLogServer& server, std::vector<std::string>& listening) {
  orx::platform::SocketHandle listener;
  int port = 0;
  std::string error;
  if (!orx::platform::ListenTcp(tcp.address.host, tcp.address.port, listener, port, error)) {
    std::cerr << "orxlogserver: " << error << "\n";
    return false;
  }
  // The port ListenTcp reports replaces the requested one, so the printed address names the port
  // in use.
  tcp.address.port = port;
  listening.push_back(tcp.address.ToString());
  server.AddListener(std::move(listener), true, tcp.token);
  return true;
}

// The Unix socket: handed over by systemd, or created here, in a directory of its own, with a
// lock beside it that keeps a second server of the same address out.
bool AddUnixListener(const ServerAddress& address,
                     std::unique_ptr<orx::platform::InstanceLock>& lock, CLogServer& server,
                     std::vector<std::string>& listening) {
  // "/run/orxlogserver/socket" gives "/run/orxlogserver"; "/socket" gives "", the root, which
  // needs no creating.
  const std::string directory = address.path.substr(0, address.path.find_last_of('/'));
  if (!directory.empty() && !orx::platform::EnsureDirectory(directory, kSocketDirectoryMode)) {
    std::cerr << "orxlogserver: cannot create the directory " << directory << "\n";
    return false;
  }
  // A server that is just ending still holds the lock for a moment.
  lock = std::make_unique<orx::platform::InstanceLock>(address.path + ".lock", kLockWaitMs);
  // The lock is taken before ListenUnix touches the address. It belongs to Serve's unique_ptr and
  // so is held until Serve returns, past the last step of the shutdown.
  if (!lock->IsHeld()) {
    std::cerr << "orxlogserver: another server serves " << address.path << "\n";
    return false;
  }
  orx::platform::SocketHandle listener;
  std::string error;
  if (!orx::platform::ListenUnix(address.path, kSocketMode, listener, error)) {
    std::cerr << "orxlogserver: " << error << "\n";
    return false;
  }
  listening.push_back(address.ToString());
  server.AddListener(std::move(listener), false);
  return true;
}

int Serve(const CServiceModule::Options& options) {
  // Exit code 2 stands for an unusable --address, 1 for a setup that fails later. Addresses and
  // token are checked before signals, library or sockets are touched.
  ServerAddress address = ServerAddress::Default();
  std::string error;
  if (!options.address.empty() && !ServerAddress::Parse(options.address, address, error)) {
    std::cerr << "orxlogserver: " << error << "\n";
    return 2;
  }
  if (address.tcp) {
    std::cerr << "orxlogserver: --address takes a Unix socket; use --tcp for TCP\n";
    return 2;
  }
  TcpSettings tcp;
  if (!options.tcp.empty() && !ReadTcpSettings(options, tcp)) return 1;
  orx::platform::WakeEvent wake;
  orx::platform::InstallStopSignals(wake);
  OrxLogLib& library = GetOrxLogLib();
  std::string configFile = options.configFile;
  // An empty source makes the kernel read the CurrentConfigFile setting whenever a client
  // initialises the library; --config puts a fixed answer in its place, copied into the lambda.
  CLogServerKernel kernel(
      library, configFile.empty() ? CLogServerKernel::ConfigFileSource()
                                  : [configFile] { return configFile; });
  CLogServer server(kernel);
  const std::vector<int> inherited = orx::platform::TakeInheritedSockets();
  const bool asService = !inherited.empty() || orx::platform::GetEnvironmentValue("NOTIFY_SOCKET");
  std::unique_ptr<orx::platform::InstanceLock> lock;
  for (int fd : inherited) {
    // Descriptors of another kind are passed over; the rest are served without a token, like the
    // Unix socket made here.
    if (!orx::platform::IsListeningStreamSocket(fd)) continue;
    orx::platform::PrepareInheritedSocket(fd);
    server.AddListener(orx::platform::SocketHandle(fd), false);
  }
  std::vector<std::string> listening;
  // With inherited sockets no Unix socket or lock is made here, so lock stays null and the unlink
  // at the end leaves systemd's socket file alone.
  if (inherited.empty() && !AddUnixListener(address, lock, server, listening)) return 1;
  if (!options.tcp.empty() && !AddTcpListener(std::move(tcp), server, listening)) return 1;
  for (const std::string& listener : listening)
    std::cout << "orxlogserver: listening on " << listener << std::endl;
  // Beside the socket, once this server holds its address: it lives as long as the clients
  // that could send a batch again.
  if (!kernel.Sequences().UseJournal(address.path + ".sequences", error))
    kernel.Report("The client sequence journal cannot be used (" + error +
                      "); after a restart a batch sent again may be written twice.",
                  2);
  // A plain start ends with its last client. --persistent or systemd turns that off, and
  // --on-demand turns it on in either case: with both --on-demand and --persistent the result is
  // true.
  server.SetOnDemand(options.onDemand || (!asService && !options.persistent));
  if (options.maxConnectionsPerUser > 0)
    server.SetMaxConnectionsPerPeer(options.maxConnectionsPerUser);
  kernel.Report("OrxLogServer started...", 1);
  // Sent only now that listeners and journal have been dealt with; each early return above ends
  // without it.
  orx::platform::NotifyServiceManager("READY=1\nSTATUS=OrxLogServer running");
  server.Run(wake);
  // Clients that come now find no socket (and may start a new server, which waits for the
  // lock) rather than one nobody answers.
  if (lock) ::unlink(address.path.c_str());
  orx::platform::NotifyServiceManager("STOPPING=1\nSTATUS=OrxLogServer stop pending");
  // Only now, with every connection closed, do the channels write out what is pending.
  library.Deinitialize();
  // Must follow Deinitialize: a batch still pending before it would be missed. Where this server
  // holds the lock, one started meanwhile waits in AddUnixListener and reads the journal only
  // after this step.
  server.RecordWrittenBatches();
  orx::platform::NotifyServiceManager("STATUS=OrxLogServer stopped");
  return 0;
}

}  // namespace

bool CServiceModule::ParseCommandLine(int argc, char** argv, Options& options, int& exitCode) {
  std::vector<std::string> rest;
  // With "-Service --config a" this leaves word as Service and rest as {"a", "--config"}.
  for (int i = argc - 1; i >= 1; --i) {
    const Word word = RegistrationWord(argv[i]);
    // Going backwards, the last word on the line wins: "-RegServer -Service" gives Service. The
    // earlier word matches neither branch and is dropped, so CLI11 never sees it.
    if (word != Word::None && options.word == Word::None) {
      options.word = word;
    } else if (word == Word::None) {
      rest.push_back(argv[i]);
    }
  }
  CLI::App app{
      "orxlogserver: the OrxLog log server. Clients' channels with LogDestination = SVRCOM write "
      "into its channels, which it writes through its own configuration file.\n\n"
      "Words (with '-' or '/', any letter case): RegServer registers the program so that clients "
      "start it when needed; Service registers it as a systemd service (orxlogserver.service and "
      "orxlogserver.socket in the unit directory); UnregServer removes both.\n"
      "Without a word the server runs: under systemd until stopped (SIGTERM), otherwise until "
      "its last client disconnects (unless --persistent).",
      "orxlogserver"};
  // The product's version, then the version the server reports to its clients.
  app.set_version_flag("--version", std::string("orxlogserver " ORX_BUILD_VERSION " (") +
                                        CLogServerKernel::VersionText() + ")");
  app.add_option("--address", options.address,
                 "Unix socket to listen on: unix:<path> or an absolute path (default: "
                 "$ORXLOGSERVER_ADDRESS, /run/orxlogserver/socket for root, else "
                 "$XDG_RUNTIME_DIR/orxlogserver/socket)");
  app.add_option("--tcp", options.tcp,
                 "also listen on TCP at <host>:<port> (off by default; loopback only unless "
                 "--token-file is given)");
  app.add_option("--token-file", options.tokenFile,
                 "file whose first line is the token every TCP client must present (mode 600)");
  app.add_option("--unit-dir", options.unitDirectory, "where Service writes the unit files")
      ->default_val(unit_files::kDefaultDirectory);
  // Has no default_val, because its default depends on --unit-dir and --write-units as well and is
  // worked out after parsing.
  app.add_option("--system-config-dir", options.systemConfigDirectory,
                 "where Service writes sysusers.d/orxlogserver.conf (the account orxlog) and "
                 "tmpfiles.d/orxlogserver.conf (the socket directory); default: /etc with the "
                 "default unit directory, else none");
  app.add_option("--config", options.configFile,
                 "configuration file of the server's channels (default: the CurrentConfigFile "
                 "setting)");
  app.add_flag("--on-demand", options.onDemand, "end when the last client disconnects");
  app.add_option("--max-connections-per-user", options.maxConnectionsPerUser,
                 "connections served at a time for one user (uid) or TCP host; more are refused "
                 "(the server serves at most " +
                     std::to_string(CLogServer::kMaxConnections) + " in all)")
      ->check(CLI::Range(std::size_t{1}, CLogServer::kMaxConnections))
      ->default_val(CLogServer::kDefaultMaxConnectionsPerPeer);
  app.add_flag("--persistent", options.persistent,
               "outside systemd, serve until stopped with SIGTERM");
  app.add_option("--write-units", options.writeUnits,
                 "only write orxlogserver.service and orxlogserver.socket into this directory, "
                 "and with --system-config-dir the account and socket directory files (for "
                 "packaging; registers nothing)");
  app.add_option("--exec-path", options.execPath,
                 "with --write-units: the program the service starts (default: this one)");
  try {
    // CLI11 takes a vector of arguments last first, as rest was collected.
    app.parse(rest);
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here as exceptions as well; exit prints the text and returns 0
    // for them, a non-zero code for a real error.
    exitCode = app.exit(error);
    return false;
  }
  // A unit directory of a test or a package root never reaches the machine's /etc.
  if (options.systemConfigDirectory.empty() && options.writeUnits.empty() &&
      options.unitDirectory == unit_files::kDefaultDirectory)
    options.systemConfigDirectory = unit_files::kDefaultSystemConfigDirectory;
  return true;
}

int CServiceModule::Execute(const Options& options) {
  // --write-units goes before a registration word, so with both only files are written. This
  // branch passes no log directories to Install and calls neither the settings store nor
  // systemctl.
  if (!options.writeUnits.empty()) {
    std::string error;
    if (unit_files::Install(options.writeUnits, options.systemConfigDirectory,
                            options.execPath.empty() ? ProgramPath() : options.execPath, {}, error))
      return 0;
    std::cerr << "orxlogserver: " << error << "\n";
    return 1;
  }
  switch (options.word) {
    case Word::RegServer:
    case Word::Service:
      return Register(options);
    case Word::UnregServer:
      return Unregister(options);
    case Word::None:
      break;
  }
  return Serve(options);
}
