/*
 * Checks the settings store, which maps registry-style keys to sections of .conf files below a
 * user or a machine root. The fixture points both roots at temporary directories through
 * environment variables, so the tests can compare the files byte for byte with what was written.
 * Reads and writes go through the public functions, with hand-written files added where parsing
 * matters. The later tests cover refused writes, the size limit, file permissions and several
 * threads writing to one file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using namespace orx::platform;

// Gives each test two empty roots of its own. The environment member is declared last and is
// therefore destroyed first, while both directories still exist.
class SettingsStore : public testing::Test {
 protected:
  SettingsStore() {
    m_env.Set("ORX_USER_SETTINGS_DIR", m_user.Path())
        .Set("ORX_MACHINE_SETTINGS_DIR", m_machine.Path());
  }
  TempDir m_user;
  TempDir m_machine;
  ScopedEnvironment m_env;
};

struct LocateCase {
  const char* key;
  const char* file;  // relative to the user root; nullptr when the key is rejected
  const char* section;
};

// Adds the parameter to the shared fixture here, so that the plain TEST_F tests can go on using
// SettingsStore without one.
class SettingsLocate : public SettingsStore, public testing::WithParamInterface<LocateCase> {};

TEST_P(SettingsLocate, MapsKeysToFileAndSection) {
  const LocateCase& c = GetParam();
  const std::optional<SettingsLocation> location =
      LocateSettings(SettingsScope::CurrentUser, c.key);
  if (c.file == nullptr) {
    EXPECT_FALSE(location) << c.key;
    return;
  }
  // The lines below dereference the location, so the test has to stop here when there is none.
  ASSERT_TRUE(location) << c.key;
  EXPECT_EQ(location->file, m_user / c.file);
  EXPECT_EQ(location->section, c.section);
}

// The first key part must be "Software" in any letter case; the next two name the directory and
// the file, and the rest, joined by slashes, is the section. So software/Org/App/A/B/C gives
// Org/App.conf with section A/B/C. Both kinds of slash separate parts, and doubled or trailing
// ones are dropped. Keys are rejected when they have no section part, start with another root,
// contain ".." or hold a "]" or line break that would spoil the section header.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocate,
    testing::Values(LocateCase{"Software\\Kelvo Software\\OrxLogBook\\Settings",
                               "Kelvo Software/OrxLogBook.conf", "Settings"},
                    LocateCase{"SOFTWARE\\Kelvo Software\\Kelvo Logging 2\\OrxLogServer\\Settings",
                               "Kelvo Software/Kelvo Logging 2.conf", "OrxLogServer/Settings"},
                    LocateCase{"software/Org/App/A/B/C", "Org/App.conf", "A/B/C"},
                    LocateCase{"Software\\Org/App\\\\Group\\", "Org/App.conf", "Group"},
                    LocateCase{"Software\\Org\\App", nullptr, nullptr},
                    LocateCase{"Hardware\\Org\\App\\Group", nullptr, nullptr},
                    LocateCase{"Software\\..\\..\\Group", nullptr, nullptr},
                    LocateCase{"Software\\Org\\..\\Group", nullptr, nullptr},
                    LocateCase{"Software\\Org\\App\\Gr]oup", nullptr, nullptr},
                    LocateCase{"Software\\Org\\App\\Gr\noup", nullptr, nullptr}));

TEST_F(SettingsStore, MissingFileOrSectionIsNullAndMissingValueIsEmpty) {
  const char* key = "Software\\Org\\App\\Settings";
  // Null means that the file or the section does not exist. An existing section without the value
  // gives an empty string instead, so callers can tell the two apart.
  EXPECT_FALSE(ReadSetting(SettingsScope::CurrentUser, key, "Value"));
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "Value", "1"));
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Value"), "1");
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Other"), "");
  // Only [Settings] in the user's Org/App.conf exists by now, so another section, another file and
  // the other scope each give null.
  EXPECT_FALSE(ReadSetting(SettingsScope::CurrentUser, "Software\\Org\\App\\Elsewhere", "Value"));
  EXPECT_FALSE(ReadSetting(SettingsScope::CurrentUser, "Software\\Org\\Other\\Settings", "Value"));
  EXPECT_FALSE(ReadSetting(SettingsScope::LocalMachine, key, "Value"));
}

TEST_F(SettingsStore, ScopesUseTheirOwnRoots) {
  const char* key = "SOFTWARE\\Kelvo Software\\Kelvo Logging 2\\OrxLogServer\\Settings";
  ASSERT_TRUE(
      WriteSetting(SettingsScope::LocalMachine, key, "CurrentConfigFile", "/etc/orx/server.kcf"));
  ASSERT_TRUE(
      WriteSetting(SettingsScope::CurrentUser, key, "CurrentConfigFile", "/home/u/own.kcf"));
  // The exact text also shows that the user's write, made after this one, did not reach the
  // machine file.
  EXPECT_EQ(m_machine.Read("Kelvo Software/Kelvo Logging 2.conf"),
            "[OrxLogServer/Settings]\nCurrentConfigFile=/etc/orx/server.kcf\n");
  // Reads the value back with forward slashes and a differently cased first part, which must lead
  // to the same file.
  EXPECT_EQ(ReadSetting(SettingsScope::LocalMachine,
                        "Software/Kelvo Software/Kelvo Logging 2/OrxLogServer/Settings",
                        "CurrentConfigFile"),
            "/etc/orx/server.kcf");
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "CurrentConfigFile"), "/home/u/own.kcf");
}

TEST_F(SettingsStore, UserRootFallsBackToXdgConfigHomeThenHome) {
  const char* key = "Software\\Org\\App\\S";
  // The dedicated variable has to go first, because it takes precedence over the two fallbacks.
  m_env.Unset("ORX_USER_SETTINGS_DIR")
      .Set("XDG_CONFIG_HOME", m_user / "xdg")
      .Set("HOME", m_user / "home");
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "v", "xdg"));
  EXPECT_EQ(m_user.Read("xdg/Org/App.conf"), "[S]\nv=xdg\n");
  // The XDG rules accept only absolute paths, so a relative one is passed over and HOME/.config is
  // used.
  m_env.Set("XDG_CONFIG_HOME", "relative/ignored");
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "v", "home"));
  EXPECT_EQ(m_user.Read("home/.config/Org/App.conf"), "[S]\nv=home\n");
  // With no variable left to give a root, both reading and writing must fail.
  m_env.Unset("XDG_CONFIG_HOME").Unset("HOME");
  EXPECT_FALSE(ReadSetting(SettingsScope::CurrentUser, key, "v"));
  EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, key, "v", "x"));
}

TEST_F(SettingsStore, ReadsHandWrittenFilesAndKeepsTheirOtherLines) {
  // Mixes CRLF line ends, comments, blanks around the equals sign, a repeated name, a line before
  // the first section and a section that appears twice.
  const std::string original =
      "; comment\r\n"
      "top=ignored\r\n"
      "[Settings]\r\n"
      "  Width = 66 \r\n"
      "# another comment\r\n"
      "Quoted = \"  padded \"\r\n"
      "Empty =\r\n"
      "Width = second\r\n"
      "\r\n"
      "[Other]\r\n"
      "Width=99\r\n"
      "[Settings]\r\n"
      "Late=yes\r\n";
  std::filesystem::create_directories(m_user / "Org");
  m_user.Write("Org/App.conf", original);
  const char* key = "Software\\Org\\App\\Settings";
  // The first of two equal names wins, and the blanks around its value are dropped. Quotes, as in
  // the next line, keep their inner blanks.
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Width"), "66");
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Quoted"), "  padded ");
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Empty"), "");
  // Late stands in the second [Settings] block, so the search must not end with the first one.
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "Late"), "yes");
  // A line above the first header belongs to no section, and names are case-sensitive. Both reads
  // give an empty string rather than null because [Settings] exists.
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "top"), "");
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "width"), "");

  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "Width", "115"));
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "New", "n"));
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, "Software\\Org\\App\\Third", "x", "3"));
  // Only the first Width line is replaced, and it now ends in a bare line feed; untouched lines
  // keep their CRLF. New follows the last entry of the first [Settings] block, ahead of the blank
  // line that separates it from [Other]. The unknown section Third goes to the end of the file
  // after a blank line.
  EXPECT_EQ(
      m_user.Read("Org/App.conf"),
      "; comment\r\ntop=ignored\r\n[Settings]\r\nWidth=115\n# another comment\r\nQuoted = \"  "
      "padded \"\r\n"
      "Empty =\r\nWidth = second\r\nNew=n\n\r\n[Other]\r\nWidth=99\r\n[Settings]\r\nLate=yes\r\n"
      "\n[Third]\nx=3\n");
}

TEST_F(SettingsStore, ValuesRoundTripAndUnrepresentableWritesAreRefused) {
  const char* key = "Software\\Org\\App\\Settings";
  // Reading trims outer blanks and strips a pair of quotes, so values such as " lead" or
  // "\"quoted\"" come back unchanged only if the writer protects them.
  for (const std::string value :
       {"", " lead", "trail\t", "\"quoted\"", "\"open", "a=b;c#d", "C:\\Temp", "ä"}) {
    ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "V", value)) << value;
    EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, "V"), value);
  }
  // An empty name is valid and holds a value of its own.
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "", "default value"));
  EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key, ""), "default value");

  const std::string before = m_user.Read("Org/App.conf");
  // None of these names would read back as written: the equals sign would split the name, outer
  // blanks would be trimmed, a bracket would start a section, a semicolon or hash a comment, and a
  // line break would end the line.
  for (const char* name : {"a=b", " a", "a ", "[a", ";a", "#a", "a\nb"}) {
    EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, key, name, "x")) << name;
  }
  // Written as it is, this value would add a second entry named injected.
  EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, key, "V", "line\ninjected=1"));
  // The explicit length of 5 keeps the NUL and the x behind it, which a plain C string would cut
  // off.
  EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, key, "V", std::string("nul\0x", 5)));
  EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, "Software\\Org\\App", "V", "x"));
  EXPECT_EQ(m_user.Read("Org/App.conf"), before);
}

TEST_F(SettingsStore, OversizedFilesAreNeitherReadNorReplaced) {
  std::filesystem::create_directories(m_user / "Org");
  // The value alone is 2 << 20 characters, or 2 MiB.
  const std::string huge = "[Settings]\nV=" + std::string(2 << 20, 'x') + "\n";
  m_user.Write("Org/App.conf", huge);
  const char* key = "Software\\Org\\App\\Settings";
  EXPECT_FALSE(ReadSetting(SettingsScope::CurrentUser, key, "V"));
  // A write has to carry over the other lines of the file, so a file too large to read must not be
  // replaced either.
  EXPECT_FALSE(WriteSetting(SettingsScope::CurrentUser, key, "V", "small"));
  EXPECT_EQ(std::filesystem::file_size(m_user / "Org/App.conf"), huge.size());
}

TEST_F(SettingsStore, WritesKeepPermissionsAndLeaveNoTemporaryFiles) {
  const char* key = "Software\\Org\\App\\Settings";
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "V", "1"));
  // The mode is narrowed between the two writes, so the second one must carry it over to the
  // result.
  chmod((m_user / "Org/App.conf").c_str(), 0600);
  ASSERT_TRUE(WriteSetting(SettingsScope::CurrentUser, key, "V", "2"));
  struct stat info {};
  ASSERT_EQ(stat((m_user / "Org/App.conf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_user / "Org")) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator returns entries in no fixed order. The lock file is expected to stay next
  // to the settings file.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"App.conf", "App.conf.lock"}));
}

// Four threads write ten values each under 40 different names into the same section. A writer
// working from an outdated copy of the file would drop values stored by another, and the reads at
// the end would miss them.
TEST_F(SettingsStore, ConcurrentWritersLoseNoValue) {
  const char* key = "Software\\Org\\App\\Settings";
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // Takes t by value, because the loop changes it while the threads are running.
    writers.emplace_back([t, key] {
      for (int i = 0; i < 10; ++i) {
        WriteSetting(SettingsScope::CurrentUser, key,
                     "T" + std::to_string(t) + "_" + std::to_string(i), "v");
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(ReadSetting(SettingsScope::CurrentUser, key,
                            "T" + std::to_string(t) + "_" + std::to_string(i)),
                "v");
    }
  }
}

}  // namespace
