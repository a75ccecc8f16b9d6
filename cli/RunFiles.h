#pragma once

#include <string>
#include <vector>

// Finding the files of a log channel directory (LOG_yyyy_mm_dd/RUNyyyymmddHHMMSS/*.klf).

// The first KLF file of the newest run that holds one; "" when there is none.
std::string FirstFileOfNewestRun(const std::string& channelDirectory);

// Every KLF file of the newest run that holds one, in order (one listing of the directory);
// empty when there is none.
std::vector<std::string> FilesOfNewestRun(const std::string& channelDirectory);

// The first KLF file of the first run after the run of currentFile that holds one; "" when there
// is none.
std::string FirstFileOfNextRun(const std::string& channelDirectory, const std::string& currentFile);
