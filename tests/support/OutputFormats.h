#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

// The file destinations of a channel, as tests meet them: the "LogDestination" value, the
// extension of the files it writes, and the markup the files must satisfy ("" for none).
struct OutputFormat {
  const char* destination;
  const char* extension;
  const char* markup;  // "html", "xml" or ""
};

inline constexpr std::array<OutputFormat, 5> kOutputFormats = {{
    {"KLF", "klf", ""},
    {"TXT", "txt", ""},
    {"HTML", "htm", "html"},
    {"XML", "xml", "xml"},
    {"XLS", "xls", ""},
}};

// The row of a destination; throws for a destination the table does not hold.
inline const OutputFormat& OutputFormatOf(std::string_view destination) {
  for (const OutputFormat& format : kOutputFormats) {
    if (destination == format.destination) return format;
  }
  throw std::invalid_argument("no output format " + std::string(destination));
}
