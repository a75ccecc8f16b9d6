// Reads arbitrary bytes as a configuration file, writes the result back and reads it again:
// sections and keys must come back in the same order, and every value the file format can carry
// unchanged (no blank or tab at either end) with the same text. Reading the same file twice must
// give what reading it once gives.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCConfigWriter.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratch.h"

namespace {

bool ReadFile(const std::string& path, CCRegionSet& set, int times) {
  CCRegionSet source;
  source.SetValue("StdConfig", "SourceName", path.c_str());
  CCConfigAdapterFile adapter(source);
  for (int i = 0; i < times; ++i) {
    if (!adapter.Read(set)) return false;
  }
  return true;
}

bool IsStable(const CCStrStream& value) {
  std::string_view text = value.View();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

struct Entry {
  std::string section, key, value;
  bool stable;
};

std::vector<Entry> Flatten(const CCRegionSet& set) {
  std::vector<Entry> out;
  for (const CCPropertySet& section : set) {
    out.push_back({std::string(section.GetName().View()), "", "", true});
    for (const CCProperty& e : section) {
      bool omitted = section.GetName() == "StdConfig" &&
                     (e.GetKey() == "SourceType" || e.GetKey() == "SourceName");
      if (omitted) continue;
      out.push_back({std::string(section.GetName().View()), std::string(e.GetKey().View()),
                     std::string(e.GetValue().View()), IsStable(e.GetValue())});
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = ScratchDirectory() + "/input.kcf";
  const std::string output = ScratchDirectory() + "/output.kcf";
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  CCRegionSet once, twice;
  if (!ReadFile(input, once, 1)) {
    FuzzCheck(static_cast<std::int64_t>(size) > CCConfigAdapterFile::kMaxFileBytes,
              "input within the size limit not readable");
    return 0;
  }
  FuzzCheck(ReadFile(input, twice, 2), "input not readable a second time");
  std::vector<Entry> first = Flatten(once);
  std::vector<Entry> again = Flatten(twice);
  FuzzCheck(first.size() == again.size(), "reading twice changed the number of entries");
  for (std::size_t i = 0; i < first.size(); ++i) {
    FuzzCheck(first[i].key == again[i].key && first[i].value == again[i].value,
              "reading twice changed an entry");
  }

  // Format is what Write puts into the file; writing the file here spares the flush to disk.
  CCConfigWriter writer;
  std::string text;
  if (!writer.Format(once, text)) {
    FuzzCheck(!writer.GetErrorDescription().IsEmpty(), "failed write without a reason");
    return 0;
  }
  std::ofstream(output, std::ios::binary | std::ios::trunc) << text;
  CCRegionSet back;
  FuzzCheck(ReadFile(output, back, 1), "written file not readable");
  std::vector<Entry> second = Flatten(back);
  FuzzCheck(first.size() == second.size(), "sections or keys lost or added");
  for (std::size_t i = 0; i < first.size(); ++i) {
    FuzzCheck(first[i].section == second[i].section, "section changed");
    FuzzCheck(first[i].key == second[i].key, "key changed");
    FuzzCheck(!first[i].stable || first[i].value == second[i].value, "value changed");
  }
  return 0;
}
