#pragma once

#include <string>
#include <string_view>

// A unified diff of two texts line by line ("--- before", "+++ after", hunks with two lines of
// context), as a preview of what a save changes; "" when they are equal. A line's CR before its
// LF shows as "\r" so that a changed line end is seen. Texts whose changed middle part is larger
// than 2,000 lines each show that part as removed and added as a whole.
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& beforeName, const std::string& afterName);
