#pragma once

#include <string>
#include <vector>

// Splits a configuration list: cut at every comma, each item trimmed of spaces and then of tabs
// at both ends, empty items dropped, order kept.
std::vector<std::string> SplitCommaList(const std::string& text);
