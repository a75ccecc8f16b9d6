#pragma once

#include <string>

// What the first bytes of a file say of it before it is opened as a log.
enum class KlfFileStart {
  kKlf,         // begins with "[LOG-HEADER]"
  kIncomplete,  // empty, or a beginning of that line (a file still being created)
  kNotKlf,      // anything else, or not readable
};

// Reads the first bytes of the file at path. Thread-safe.
KlfFileStart CheckKlfFileStart(const std::string& path);
