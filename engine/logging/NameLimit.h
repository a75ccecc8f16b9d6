#pragma once

#include <cstddef>
#include <string>

// Module and case names are cut to this many bytes where they enter the engine (message
// creation, name lists of the configuration). A longer name would make its announcement longer
// than a record's text and lose the announcement's form.
inline constexpr std::size_t kMaxNameLength = 1024;

// Names a channel numbers: 0 to kMaxNames - 1. Files take the number kMaxNames to mean "not in
// the list", so a channel that has numbered that many names leaves further names unnumbered.
inline constexpr unsigned kMaxNames = 65535;

// `name` itself when it is at most kMaxNameLength bytes long (or null), otherwise its first
// kMaxNameLength bytes, copied into `storage`.
const char* BoundedName(const char* name, std::string& storage);
