#pragma once

#include <map>
#include <string>
#include <string_view>

// Number formatting of message texts and parameter values: integers in decimal, floating values
// with six significant digits in the shorter of fixed and exponent form; never the C locale's
// separators, whatever locale the application has set.
std::string FormatInt(int value);
std::string FormatDouble(double value);
std::string FormatFloat(float value);
// The level bits 1, 2, 4 and 8 as four characters "I", "W", "E", "A", each '-' when clear.
std::string FormatLevelLetters(int level);
// Appends the named parameters as "name=value, name=value" in name order, each name and value
// through append(out, text) (which may escape them).
template <typename Append>
void AppendParameterList(std::string& out, const std::map<std::string, std::string>& parameters,
                         Append&& append) {
  const char* separator = "";
  for (const auto& [name, value] : parameters) {
    out += separator;
    separator = ", ";
    append(out, name);
    out += '=';
    append(out, value);
  }
}

// The name of a level's most severe bit: "ALARM", "ERROR", "WARNING", "INFO"; "-" for a level
// without one (0, or the null message's -1).
std::string_view FormatLevelName(int level);
