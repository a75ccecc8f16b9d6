/*
 * Keeps the table of known configuration keys and the library's built-in configuration in step by
 * comparing them in both directions. One test walks the built-in property sets and looks each key
 * up in the table, then walks the table to see that nothing it calls built in is absent. The other
 * checks the table by itself: unique keys, lookup by section and name, and defaults that lie
 * inside their own limits.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/config/CCRegionSet.h"
#include "engine/config/ConfigKeyTable.h"
#include "engine/logging/CCLogLibrary.h"

namespace {

// A section with any name other than the two fixed ones counts as a channel section, so several
// such sections share the same table rows.
ConfigSection SectionOf(const std::string& name) {
  if (name == "LoggingApplication") return ConfigSection::LoggingApplication;
  if (name == "StdConfig") return ConfigSection::StdConfig;
  return ConfigSection::Channel;
}

// The table's built-in column is the library's built-in configuration, key for key.
TEST(ConfigKeyTable, BuiltInColumnIsTheLibrarysBuiltInConfiguration) {
  auto regions = CCLogLibrary::BuiltInConfiguration("App", "app.kcf");
  std::set<std::pair<ConfigSection, std::string>> built;
  for (const CCPropertySet& section : *regions) {
    for (const CCProperty& entry : section) {
      const std::string key = entry.GetKey().Text();
      const ConfigKey* listed = FindConfigKey(SectionOf(section.GetName().Text()), key);
      ASSERT_NE(listed, nullptr) << section.GetName().Text() << " " << key;
      built.emplace(listed->section, key);
      // A null built-in value still requires the key to be listed, but leaves its value uncompared
      // and drops it from the reverse check below.
      if (listed->builtInValue != nullptr) {
        EXPECT_EQ(entry.GetValue().Text(), std::string(listed->builtInValue)) << key;
      }
    }
  }
  for (const ConfigKey& key : ConfigKeyTable()) {
    if (key.builtInValue != nullptr) {
      EXPECT_TRUE(built.contains({key.section, key.name})) << key.name << " is not built in";
    }
  }
}

TEST(ConfigKeyTable, KeysAreUniqueAndEditable) {
  std::set<std::pair<ConfigSection, std::string>> seen;
  for (const ConfigKey& key : ConfigKeyTable()) {
    EXPECT_TRUE(seen.emplace(key.section, key.name).second) << key.name << " twice";
    // Compares addresses, so the lookup has to return the table's own element and not an equal
    // copy.
    EXPECT_EQ(FindConfigKey(key.section, key.name), &key);
    EXPECT_NE(*key.meaning, '\0') << key.name;
    if (key.type == ConfigValueType::Integer) {
      const long long shown = std::stoll(key.displayDefault);
      EXPECT_LE(key.minimum, shown) << key.name;
      EXPECT_LE(shown, key.maximum) << key.name;
    }
    if (key.type == ConfigValueType::Choice) {
      // Padding both ends lets a default match whole choices: "true, false" becomes ", true,
      // false,", where " true," is found but " tru," is not. The choices must therefore be
      // separated by a comma and one blank.
      const std::string choices = std::string(", ") + key.choices + ",";
      EXPECT_NE(choices.find(std::string(" ") + key.displayDefault + ","), std::string::npos)
          << key.name;
    }
  }
  // A key is found only under its own section and in its exact spelling, upper and lower case
  // included.
  EXPECT_EQ(FindConfigKey(ConfigSection::StdConfig, "LogDirectory"), nullptr);
  EXPECT_EQ(FindConfigKey(ConfigSection::Channel, "logdirectory"), nullptr);
}

}  // namespace
