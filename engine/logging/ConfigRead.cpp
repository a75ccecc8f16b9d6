/*
 * Wraps the CCRegionSet look-ups so that callers pass the section as a std::string and get the
 * value back as the result.
 */
#include "engine/logging/ConfigRead.h"

#include "engine/config/CCRegionSet.h"

std::string ReadString(const CCRegionSet& regions, const std::string& section, const char* key,
                       const char* defaultValue) {
  CCStrStream value;
  regions.GetString(section.c_str(), key, value, defaultValue);
  return value.Text();
}

int ReadInt(const CCRegionSet& regions, const std::string& section, const char* key,
            int defaultValue) {
  // Starts at the default, so the result is defined even if GetInt leaves value untouched.
  int value = defaultValue;
  regions.GetInt(section.c_str(), key, value, defaultValue);
  return value;
}

bool ReadBool(const CCRegionSet& regions, const std::string& section, const char* key,
              bool defaultValue) {
  return regions.GetBool(section.c_str(), key, defaultValue);
}

// A reader that returns its default cannot show whether the section exists; this can.
bool HasSection(const CCRegionSet& regions, const std::string& section) {
  return regions.FindSection(section.c_str()) != nullptr;
}
