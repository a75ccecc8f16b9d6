#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The program shell of orxlogserver: the command line, registration (RegServer, Service,
// UnregServer), and running the server as a service (under systemd, with readiness and stop
// reports) or as a plain local server that ends with its last client.
class CServiceModule {
 public:
  // Everything the command line can say.
  struct Options {
    enum class Word { None, RegServer, Service, UnregServer };
    Word word = Word::None;
    std::string address;    // "" : the default address
    std::string tcp;        // "host:port", "" : no TCP
    std::string tokenFile;  // shared secret TCP clients must present
    std::string unitDirectory;
    std::string systemConfigDirectory;  // where the sysusers.d and tmpfiles.d files go
    std::string configFile;             // "" : "CurrentConfigFile" of the settings store
    bool onDemand = false;
    bool persistent = false;
    std::size_t maxConnectionsPerUser = 0;  // served at a time per uid or TCP host; 0: default
    std::string writeUnits;                 // write the unit files there and end (packaging)
    std::string execPath;                   // the program the units start ("" : this one)
  };

  // Reads argv; on --help, --version or an error prints to stdout or stderr and sets exitCode.
  // True when the program should go on with options.
  static bool ParseCommandLine(int argc, char** argv, Options& options, int& exitCode);

  // Registers, unregisters or serves as options say; returns the exit code.
  static int Execute(const Options& options);
};
