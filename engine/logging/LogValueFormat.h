#pragma once

#include <string>

// Number formatting of message texts and parameter values: integers in decimal, floating values
// with six significant digits in the shorter of fixed and exponent form; never the C locale's
// separators, whatever locale the application has set.
std::string FormatInt(int value);
std::string FormatDouble(double value);
std::string FormatFloat(float value);
// The level bits 1, 2, 4 and 8 as four characters "I", "W", "E", "A", each '-' when clear.
std::string FormatLevelLetters(int level);
