// Reads the records of the KLF files a test run wrote, with module and case names resolved.
#ifndef ORXLOG_TESTS_C_INTERFACE_KLFRECORDS_H
#define ORXLOG_TESTS_C_INTERFACE_KLFRECORDS_H

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct KlfRecord {
  int level;
  std::string module;
  std::string logCase;
  std::string text;
  bool operator==(const KlfRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KlfRecord& record);

// The application's records (module other than "LOG") of every .klf file below directory, files
// in path order. A malformed or incomplete file fails the calling test.
std::vector<KlfRecord> ReadUserRecords(const std::filesystem::path& directory);

#endif  // ORXLOG_TESTS_C_INTERFACE_KLFRECORDS_H
