#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orx::platform {

// True when name matches pattern, where '*' stands for any run of characters (also none) and '?'
// for exactly one character; every other character matches itself, case-sensitively.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Lists the entries of a directory that match a wildcard pattern. The searched path is
// directory + "/" + pattern; a pattern may carry leading directory levels of its own. Names are
// delivered without their directory, in ascending byte order, directories included (also "." and
// ".." when they match). False, with names empty, when the directory cannot be read or nothing
// matches.
bool ListDirectory(const std::string& directory, const std::string& pattern,
                   std::vector<std::string>& names);

}  // namespace orx::platform
