#pragma once

#include <cstdint>
#include <memory>

#include "engine/config/CCConfigAdapter.h"
#include "engine/config/CCRegionSet.h"
#include "engine/file/CCFileReadAdapter.h"
#include "engine/time/CCTime.h"

// The configuration file source. Reading merges the file into a set: sections and keys are added
// or their values replaced, nothing is removed, and a key keeps the position of its first
// occurrence. The file's syntax is that of ConfigLine (a UTF-8 byte-order mark at the start is
// skipped); lines of any length are read, but a file
// larger than kMaxFileBytes is refused so that a hostile file cannot exhaust memory.
//
// Errors: -1001 "Cannot open config file: '<name>'" when the file cannot be opened (the set is
// unchanged); -1002 "Config file too large: '<name>'" when it exceeds the limit (before or while
// reading). Not thread-safe: one adapter belongs to the configuration thread.
class CCConfigAdapterFile : public CCConfigAdapter {
 public:
  static constexpr std::int64_t kMaxFileBytes = 1 << 20;

  // Takes the source name from `set` and reads the file into it at once; the result of that
  // first read shows only in the last error.
  explicit CCConfigAdapterFile(CCRegionSet& set);

  // Reads the source into `set`; true, doing nothing, when the source name is empty.
  bool Read(CCRegionSet& set) override;
  // True when the file was modified at or after the second of the last successful read; false
  // for a file that cannot be examined.
  bool HasChanged() override;

 private:
  bool ReadLines(CCRegionSet& set);
  bool Fail(std::int16_t code, const char* text);

  std::unique_ptr<CCFileReadAdapter> m_reader;
  CCTime m_lastRead;
};

// The configuration source that [StdConfig] "SourceType" of `set` asks for. Files are the only
// kind of source, so every type gets a CCConfigAdapterFile, which reads the file into `set` at
// once.
std::unique_ptr<CCConfigAdapter> CreateConfigAdapter(CCRegionSet& set);
