#pragma once

#include <cstdint>

// One entry of a log channel store, as compact as the read side allows: where its text lies and
// the fixed fields of its record. Ten million of them need no more than ten million times this
// size; the store makes OrxLogMsg handles of them on demand.
struct CCLogEntryRecord {
  std::uint64_t textOffset = 0;  // of the text in its file
  std::uint32_t time = 0;        // seconds since 1970 UTC, as the record holds it
  std::uint16_t level = 0;
  std::uint16_t moduleIndex = 0xFFFF;  // into the store's module list (unnamed: shown by number)
  std::uint16_t caseIndex = 0xFFFF;    // into the store's case list (unnamed: shown by number)
  std::uint16_t textLength = 0;        // bytes, without the terminating NUL
  std::uint32_t source = 0;            // the store's text source holding the text
};
static_assert(sizeof(CCLogEntryRecord) == 24);
