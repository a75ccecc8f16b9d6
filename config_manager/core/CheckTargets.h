#pragma once

#include <string>

#include "engine/config/CCRegionSet.h"

// What a configuration check looks at outside its scratch directory, without changing it: the
// log directories the channels would write to, and the log server a SVRCOM channel would use.

// The root directory the engine would give channel `channel` of `config` (its "LogDirectory",
// or %TEMP% and the channel's name), resolved in this process's environment and working
// directory.
std::string RealLogDirectory(const CCRegionSet& config, const std::string& channel);
// The same for a "LogDirectory" value `configured` of channel `channel` ("" takes the default).
std::string ResolvedLogDirectory(const std::string& channel, const std::string& configured);

// Why `directory` could not be created or written, "" when it could: its nearest existing level
// must be a directory this process may write into, on a file system with free space. Creates
// and changes nothing.
std::string LogDirectoryProblem(const std::string& directory);

// Whether the log server is reachable: connects to the address a client would use and makes
// only the first exchange (versions), then closes: the server is neither initialised nor asked
// to open a channel, and no server is started. "" when it answered, else the reason.
std::string ProbeLogServer();

// Whether `channel` sends to the log server (its "LogDestination" is "SVRCOM").
bool IsServerChannel(const CCRegionSet& config, const std::string& channel);
