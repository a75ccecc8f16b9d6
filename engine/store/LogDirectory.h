#pragma once

#include <string>
#include <string_view>

// Turns a configured "LogDirectory" value into the channel's root directory: '\' and '/' are
// both separators (the result uses '/'), blanks around the value are dropped, %NAME% is replaced
// by the environment variable NAME (left as written when unset), a relative path is made absolute
// against the working directory (a leading "./" dropped), and repeated separators collapse.
std::string ResolveLogDirectory(std::string_view configured);

// Drops one trailing '/' or '\' from a configured directory.
std::string DropTrailingSeparator(std::string directory);
