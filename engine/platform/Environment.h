#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orx::platform {

// The value of an environment variable; nothing when it is unset or empty. TEMP and TMP, which
// Linux systems rarely set, fall back to TMPDIR and then to "/tmp". Reads the process environment:
// safe as long as no thread changes the environment at the same time.
std::optional<std::string> GetEnvironmentValue(const std::string& name);

// Replaces every %NAME% in text by the value of NAME (see GetEnvironmentValue). Percent signs pair
// up from left to right; a pair around an unset or empty name, or around nothing ("%%"), stays in
// the text as it is, and a last unpaired '%' is kept too. Values are inserted as they are, without
// being expanded again.
std::string ExpandEnvironment(std::string_view text);

}  // namespace orx::platform
