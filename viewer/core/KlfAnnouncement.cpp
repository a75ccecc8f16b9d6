/*
 * Takes a name and its index out of a text by searching backwards for a "' (" that a usable
 * decimal index and ")" follow.
 */
#include "viewer/core/KlfAnnouncement.h"

std::optional<KlfAnnouncement> ParseAnnouncement(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = text.substr(prefix.size());
  for (std::size_t end = rest.rfind("' ("); end != std::string_view::npos;
       end = end == 0 ? std::string_view::npos : rest.rfind("' (", end - 1)) {
    std::uint32_t index = 0;
    std::size_t at = end + 3;
    // Stopping at 0xFFFF keeps a long digit run from overflowing index: 70000 ends the loop and is
    // rejected below.
    for (; at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && index < 0xFFFF; ++at) {
      index = index * 10 + static_cast<std::uint32_t>(rest[at] - '0');
    }
    if (at == end + 3 || at == rest.size() || rest[at] != ')' || index >= 0xFFFF) continue;
    return KlfAnnouncement{rest.substr(0, end), static_cast<std::uint16_t>(index)};
  }
  return std::nullopt;
}
