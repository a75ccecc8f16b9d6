#pragma once

// Exit codes of orxlogcat.
enum CatExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,          // a bad option or option value
  kExitMissingFile = 2,    // a file or directory that does not exist or cannot be read
  kExitNotKlf = 3,         // a file that is not a KLF file
  kExitUnknownFilter = 4,  // a filter set that cannot be read, or no filter of that name
  kExitBadTime = 5,        // a time that does not read
  kExitDamaged = 6,        // a damaged file: what could be read was printed
  kExitOutput = 7,         // the output cannot be written
};
