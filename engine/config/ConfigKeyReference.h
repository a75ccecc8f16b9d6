#pragma once

#include <string>

// The key table of docs/configuration.md, rendered from ConfigKeyTable() as a Markdown table
// (one row per key, ending with a line break). Thread-safe.
std::string ConfigKeyMarkdownTable();
