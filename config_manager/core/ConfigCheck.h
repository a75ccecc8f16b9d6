#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "config_manager/core/ConfigText.h"
#include "engine/config/CCRegionSet.h"

// Checks a configuration the way an application would use it: a child process opens every
// channel with the real engine, and the keys are compared with the key table. The check writes
// nothing outside its scratch directory: the channels write into it, while the directories they
// would really use are only examined (CheckTargets.h), and the log server of a SVRCOM channel is
// only greeted, never initialised.

struct ChannelCheck {
  std::string channel;
  bool opens = false;
  std::string error;  // the engine's error text when the channel does not open
  std::string note;   // what else was found (whether its log server answered)
};

struct CheckReport {
  std::vector<std::string> notes;  // unknown keys and values the engine reads differently
  std::vector<ChannelCheck> channels;
  std::string failure;  // set when the check itself could not run
  // True when the check ran and every channel opens.
  bool Passed() const;
  // The report as text lines, one note or channel per line, then a summary line.
  std::string Text() const;
};

// Notes on keys the engine does not know and integer values it would not take as written:
// not an integer, clamped to the int range, or outside the range the editor accepts.
// With the file's lines, each note starts with "line N: ", and values the engine cuts at an
// apostrophe and a leading byte-order mark are noted too.
std::vector<std::string> LintConfiguration(const CCRegionSet& config,
                                           const ConfigText* lines = nullptr);

// Writes `config` into a scratch directory, every channel's "LogDirectory" pointing into it and
// every SVRCOM channel writing a file there instead, and runs `workerProgram` (a program that
// runs RunCheckWorker for its argument) there with TEMP pointing into it; the directory is
// removed afterwards. A channel whose real log directory could not be created or written fails;
// a SVRCOM channel's line notes whether the log server answered its first exchange.
CheckReport CheckConfiguration(const CCRegionSet& config, const std::string& workerProgram,
                               const ConfigText* lines = nullptr);

// The child's side: initialises the engine with the file `path`, opens the channels named in it
// one by one and writes one line per channel to `out` for CheckConfiguration. Returns the exit
// status: 0 when every channel opened.
int RunCheckWorker(const std::string& path, std::ostream& out);
