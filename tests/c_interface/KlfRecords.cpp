/*
 * Decodes KLF files byte by byte into records whose module and case indices are replaced by names.
 * Each file starts with the name lists of its header, and announcement records met on the way
 * extend them, so records must be read in file order. The library's own LOG records are dropped
 * only after all files are read, because the announcements are among them.
 */
#include "c_interface/KlfRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

struct Names {
  std::vector<std::string> modules;
  std::vector<std::string> cases;
};

// Every name must end with a tab, and anything after the last tab is dropped: "Modules=LOG\tNet\t"
// gives LOG and Net. The line has to start with the key.
std::vector<std::string> TabList(const std::string& line, const std::string& key) {
  std::vector<std::string> names;
  std::string rest = line.substr(key.size());
  for (std::size_t tab; (tab = rest.find('\t')) != std::string::npos; rest.erase(0, tab + 1)) {
    names.push_back(rest.substr(0, tab));
  }
  return names;
}

// An index without a name gives "?", so it shows up in a comparison instead of reading past the
// list.
std::string NameAt(const std::vector<std::string>& names, unsigned index) {
  return index < names.size() ? names[index] : "?";
}

// Low byte first: 0x2C 0x01 gives 300. The casts keep bytes from 0x80 up from turning negative;
// the caller makes sure that both bytes exist.
unsigned Word(const std::string& data, std::size_t pos) {
  return static_cast<unsigned char>(data[pos]) | static_cast<unsigned char>(data[pos + 1]) << 8;
}

// Announcements give later names their indices.
void Learn(Names& names, const KlfRecord& record) {
  static const std::regex announcement("^(Module|Case) '(.*)' \\((\\d+)\\) ");
  std::smatch match;
  if (record.module != "LOG" || !std::regex_search(record.text, match, announcement)) return;
  auto& list = match[1] == "Module" ? names.modules : names.cases;
  // Only the next free index is accepted. With three names known, index 3 is appended, while a
  // repeated index 1 changes nothing.
  if (std::stoul(match[3]) == list.size()) list.push_back(match[2]);
}

// Returns void because the ASSERT macros need it. A failed assertion leaves this file only;
// records already read from it stay in the list.
void ReadFile(const std::filesystem::path& path, std::vector<KlfRecord>& records) {
  std::ifstream in(path, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), {}};
  // The length is given explicitly, as the string would otherwise end at its leading zero byte.
  const std::string lineEnd("\0\n", 2);
  const std::size_t end = data.find("[LOG-DATA]" + lineEnd);
  ASSERT_EQ(data.rfind("[LOG-HEADER]" + lineEnd, 0), 0u) << path;
  ASSERT_NE(end, std::string::npos) << path;
  Names names;
  for (std::size_t pos = 0, next; (next = data.find(lineEnd, pos)) < end; pos = next + 2) {
    const std::string line = data.substr(pos, next - pos);
    if (line.rfind("Modules=", 0) == 0) names.modules = TabList(line, "Modules=");
    if (line.rfind("Cases=", 0) == 0) names.cases = TabList(line, "Cases=");
  }
  // Skips the ten characters of the marker and its two-byte line end.
  std::size_t pos = end + 12;
  while (pos < data.size()) {
    ASSERT_LE(pos + 14, data.size()) << path << ": incomplete record";
    // The size counts the closing zero byte. A size of 6 means five characters of text and moves
    // on by 20 bytes, 14 of them the record head.
    const unsigned size = Word(data, pos + 10);
    ASSERT_LE(pos + 14 + size, data.size()) << path << ": incomplete text";
    ASSERT_EQ(data[pos + 14 + size - 1], '\0') << path;
    KlfRecord record{static_cast<int>(Word(data, pos)), NameAt(names.modules, Word(data, pos + 6)),
                     NameAt(names.cases, Word(data, pos + 8)), data.substr(pos + 14, size - 1)};
    // Comes after the record is built, since an announcement applies to the records that follow
    // it.
    Learn(names, record);
    records.push_back(std::move(record));
    pos += 14 + size;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const KlfRecord& record) {
  return out << "{" << record.level << ", " << record.module << ", " << record.logCase << ", \""
             << record.text << "\"}";
}

std::vector<KlfRecord> ReadUserRecords(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(directory)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
      if (entry.path().extension() == ".klf") files.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::vector<KlfRecord> records;
  for (const auto& file : files) ReadFile(file, records);
  std::erase_if(records, [](const KlfRecord& record) { return record.module == "LOG"; });
  return records;
}
