/*
 * Turns the table of awkward test strings into rows that tests pick from. LoadHostileInputs splits
 * each line into a name, a set of use letters and an escaped value, which DecodeHostileValue
 * expands to raw bytes. Tests then choose rows through UsedAs and take the bytes whole or cut by
 * CString.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One row of tests/support/hostile_inputs.txt (see there for the columns).
struct HostileInput {
  std::string name;
  std::string where;
  std::string value;

  // The column is a set of letters, so a row marked "nt" answers true for both 'n' and 't'.
  bool UsedAs(char place) const { return where.find(place) != std::string::npos; }
  // The value as a C string carries it: up to the first NUL.
  std::string CString() const { return value.substr(0, value.find('\0')); }
};

// Decodes the escapes of the table's value column.
inline std::string DecodeHostileValue(std::string_view text) {
  if (text.starts_with('@')) {
    // Repeat form: "@300*A" has its star at index 4 and size 6, so exactly one character follows
    // the star and 300 times 'A' results; "@0*A" gives an empty value.
    const std::size_t star = text.find('*');
    if (star == std::string_view::npos || star + 2 != text.size())
      throw std::invalid_argument("bad repeat " + std::string(text));
    return std::string(std::stoul(std::string(text.substr(1, star - 1))), text.back());
  }
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      value += text[i];
      continue;
    }
    const char code = text[++i];
    switch (code) {
      case 'r':
        value += '\r';
        break;
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'e':
        value += '\x1b';
        break;
      case 'a':
        value += '\a';
        break;
      case '0':
        value += '\0';
        break;
      case 'x':
        value += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        // Skips the two hex digits; the loop's own step then passes the last one, so "\x41B" gives
        // "AB".
        i += 2;
        break;
      default:
        // Other characters stand for themselves: "\\" is one backslash, and a leading "\@" gives
        // an '@' without starting a repeat.
        value += code;
        break;
    }
  }
  return value;
}

// Every row of the table; throws when the table cannot be read.
inline std::vector<HostileInput> LoadHostileInputs() {
  std::ifstream file(std::string(ORX_TEST_SUPPORT_DIR) + "/hostile_inputs.txt");
  if (!file) throw std::runtime_error("hostile_inputs.txt not found");
  std::vector<HostileInput> rows;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t nameEnd = line.find(' ');
    const std::size_t whereStart = line.find_first_not_of(' ', nameEnd);
    const std::size_t whereEnd = line.find(' ', whereStart);
    const std::size_t valueStart = line.find_first_not_of(' ', whereEnd);
    // Also catches rows with fewer than three columns, because npos carries through the searches
    // above.
    if (valueStart == std::string::npos) throw std::runtime_error("bad row: " + line);
    rows.push_back({line.substr(0, nameEnd), line.substr(whereStart, whereEnd - whereStart),
                    DecodeHostileValue(std::string_view(line).substr(valueStart))});
  }
  return rows;
}
