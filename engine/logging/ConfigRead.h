#pragma once

#include <string>

class CCRegionSet;

// Typed look-ups of the channel settings; each returns the given default when the key or the
// section is missing or the value does not convert.
std::string ReadString(const CCRegionSet& regions, const std::string& section, const char* key,
                       const char* defaultValue);
int ReadInt(const CCRegionSet& regions, const std::string& section, const char* key,
            int defaultValue);
bool ReadBool(const CCRegionSet& regions, const std::string& section, const char* key,
              bool defaultValue);
bool HasSection(const CCRegionSet& regions, const std::string& section);
