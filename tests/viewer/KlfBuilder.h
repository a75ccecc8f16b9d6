/*
 * Assembles a KLF file image in memory: construction puts the header into one string, chained
 * calls append records behind it, and tests write that string to a file, sometimes cut or damaged
 * first.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/store/KlfEncoding.h"

// KLF bytes made with the engine's own encoding, for reader tests.
struct KlfBuilder {
  std::string bytes;

  explicit KlfBuilder(std::vector<std::string> modules = {"LOG", "App"},
                      std::vector<std::string> cases = {"UNREG MOD", "UNREG CASE",
                                                        "DELETED LOGMSGS", "Start"}) {
    AppendKlfHeader(bytes, {.logInfo = "",
                            .computer = "host",
                            .application = "app",
                            .channel = "Chan",
                            .modules = std::move(modules),
                            .cases = std::move(cases)});
  }
  // With the default names, module 1 is "App" and case 3 is "Start". Indexes are passed on as
  // given, so a test can use ones the header does not name.
  KlfBuilder& Record(std::int16_t level, std::int64_t time, int module, int logCase,
                     std::string_view text) {
    AppendKlfRecord(
        bytes,
        {.level = level, .time = time, .moduleIndex = module, .caseIndex = logCase, .text = text});
    return *this;
  }
  // Gives a record without a header, for adding to a file that already has one.
  static std::string RecordBytes(std::int16_t level, std::int64_t time, int module, int logCase,
                                 std::string_view text) {
    std::string out;
    AppendKlfRecord(
        out,
        {.level = level, .time = time, .moduleIndex = module, .caseIndex = logCase, .text = text});
    return out;
  }
};
