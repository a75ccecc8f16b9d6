#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The one catalogue of the configuration keys the engine and the configuration editor know.
// The reference page docs/configuration.md is generated from it, and the editor takes types,
// ranges and defaults from it, so a key is described here and nowhere else.

// The section a key stands in: one of the two fixed sections, or the section of a channel.
enum class ConfigSection { LoggingApplication, StdConfig, Channel };

// What a value holds, which decides how it is read and edited.
enum class ConfigValueType {
  Text,        // any text
  Integer,     // a decimal integer within [minimum, maximum]
  Boolean,     // "true" or "false" in any letter case, or an integer (non-zero is true)
  Choice,      // one of the comma-separated `choices`, compared exactly
  NameList,    // comma-separated names; blanks around items and empty items are dropped
  FilterList,  // a Boolean, or a NameList
  FilePath,    // a file name
  Directory,   // a directory name; '\' and '/' separate, %NAME% is taken from the environment
};

struct ConfigKey {
  ConfigSection section;
  const char* name;  // compared exactly, case-sensitively
  ConfigValueType type;
  std::int64_t minimum;  // Integer: the smallest value the editor accepts
  std::int64_t maximum;  // Integer: the largest value the editor accepts
  const char* choices;   // Choice: the accepted values, comma-separated; else ""
  // What the engine uses when the key is absent, as it reads in the reference.
  const char* engineDefault;
  // The value of the built-in configuration that Initialize starts from ([StdLog] for channel
  // keys); null when the built-in configuration does not hold the key or the value depends on
  // the call (application name, configuration file).
  const char* builtInValue;
  // The value the editor writes for a channel it creates; null when it writes none.
  const char* newChannelValue;
  // The value the editor shows when the key is absent.
  const char* displayDefault;
  const char* unit;     // "" when the value has none
  const char* meaning;  // one sentence for the reference and the editor's help
};

// Every key, fixed sections first, in the order the reference lists them. Thread-safe: the
// table is constant.
std::span<const ConfigKey> ConfigKeyTable();

// The key of that section and name, or null.
const ConfigKey* FindConfigKey(ConfigSection section, std::string_view name);

// "LoggingApplication", "StdConfig", or "channel" for a channel's own section.
const char* ConfigSectionLabel(ConfigSection section);
