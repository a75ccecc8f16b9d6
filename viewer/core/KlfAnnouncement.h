#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A name announced by an engine record: "Module '<name>' (<index>) not registered explicitely."
// or "... registered online." (and the same with "Case '").
struct KlfAnnouncement {
  std::string_view name;  // points into the parsed text
  std::uint16_t index = 0;
};

// Parses an announcement text from its end: the name runs from after prefix ("Module '" or
// "Case '") to the last "' (" that is followed by a decimal index and ")", so a name may hold
// "' (" itself. Null when the text does not start with prefix or has no such index below 65535.
// Thread-safe (pure).
std::optional<KlfAnnouncement> ParseAnnouncement(std::string_view text, std::string_view prefix);
