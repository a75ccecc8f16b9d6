#pragma once

#include <string>

// The path of another OrxLog program: the file of that name in directory (where this program was
// installed) when it exists there, otherwise name alone, to be found on PATH.
std::string CompanionProgram(const std::string& directory, const std::string& name);
