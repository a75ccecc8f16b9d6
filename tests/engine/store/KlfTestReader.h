/*
 * Loads a whole KLF file into memory and walks it with one position: eight header lines first,
 * then records of 14 fixed bytes and a text. A failed check returns at once, so the result still
 * holds the lines and records read up to there. A file that can't be opened reads as empty and
 * fails at the first header line.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Reads a KLF file the way a viewer does, for checking what the writer produced: the header
// values, then every complete record. Anything malformed leaves `valid` false.
struct KlfTestRecord {
  std::uint16_t level = 0;
  std::uint32_t time = 0;
  std::uint16_t moduleIndex = 0;
  std::uint16_t caseIndex = 0;
  std::string text;
};

struct KlfTestFile {
  bool valid = false;
  std::map<std::string, std::string> header;  // key (before '=') to value
  std::vector<std::string> headerLines;
  std::vector<KlfTestRecord> records;
};

inline KlfTestFile ReadKlfTestFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
  KlfTestFile file;
  std::size_t pos = 0;
  for (int line = 0; line < 8; ++line) {
    // The explicit length 2 is needed because a string built from the bare literal would stop at
    // its zero byte and be empty.
    const std::size_t end = bytes.find(std::string("\0\n", 2), pos);
    if (end == std::string::npos) return file;
    const std::string text = bytes.substr(pos, end - pos);
    file.headerLines.push_back(text);
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) file.header[text.substr(0, equals)] = text.substr(equals + 1);
    pos = end + 2;
  }
  if (file.headerLines.front() != "[LOG-HEADER]" || file.headerLines.back() != "[LOG-DATA]")
    return file;
  const auto u16 = [&bytes](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  while (pos + 14 <= bytes.size()) {
    KlfTestRecord record;
    record.level = u16(pos);
    record.time = u16(pos + 2) | static_cast<std::uint32_t>(u16(pos + 4)) << 16;
    record.moduleIndex = u16(pos + 6);
    record.caseIndex = u16(pos + 8);
    const std::size_t size = u16(pos + 10);
    // The order matters: size counts the closing zero, so 0 is ruled out and the end checked
    // before the last byte is read.
    if (size == 0 || u16(pos + 12) != 0 || pos + 14 + size > bytes.size() ||
        bytes[pos + 14 + size - 1] != '\0') {
      return file;
    }
    record.text = bytes.substr(pos + 14, size - 1);
    file.records.push_back(std::move(record));
    pos += 14 + size;
  }
  // Fewer than 14 leftover bytes end the loop but leave pos short of the end.
  file.valid = pos == bytes.size();
  return file;
}
