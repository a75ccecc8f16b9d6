// The entries that test runs left in KLF files, read through orxlogcat (the product's reader) run
// as a child process, with module and case names resolved.
#ifndef ORXLOG_TESTS_C_INTERFACE_LOGGEDENTRIES_H
#define ORXLOG_TESTS_C_INTERFACE_LOGGEDENTRIES_H

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct LoggedEntry {
  int level;
  std::string module;
  std::string logCase;
  std::string text;      // without the parameter block
  std::string params{};  // the named parameters as "name=value, ...", in name order
  bool operator==(const LoggedEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoggedEntry& entry);

// The application's entries (module other than "LOG") of every .klf file below directory, files
// in path order. A file orxlogcat cannot read completely fails the calling test.
std::vector<LoggedEntry> ReadUserEntries(const std::filesystem::path& directory);

#endif  // ORXLOG_TESTS_C_INTERFACE_LOGGEDENTRIES_H
