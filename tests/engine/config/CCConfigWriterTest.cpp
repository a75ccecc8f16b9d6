/*
 * Checks how a CCRegionSet is turned into config file text by CCConfigWriter, both the exact bytes
 * and the failures. Each test fills a set through SetValue, writes it into its own temporary
 * directory and compares the file read back. A refused write has to return false, leave an
 * existing file as it was and explain itself through GetErrorDescription(), which is read right
 * after the failing call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/config/CCConfigWriter.h"
#include "support/TempDir.h"

namespace {

TEST(CCConfigWriter, WritesSectionsAndPaddedKeysWithCrLf) {
  TempDir dir;
  CCRegionSet set;
  // SourceType and SourceName are left out of the output, but only within StdConfig: the same
  // SourceName under "Other" is written.
  set.SetValue("StdConfig", "SourceType", "FILE");
  set.SetValue("StdConfig", "ConfigReloadPeriod", "1");
  set.SetValue("StdConfig", "SourceName", "/etc/x.kcf");
  set.SetValue("StdLog", "Keys", "a = b", "default values are never written");
  // Keys are indented by three spaces and padded to 30 characters before " = ". This one fills the
  // column exactly, and the next, with 32 characters, pushes the equals sign right instead of
  // being cut.
  set.SetValue("StdLog", "AKeyOfExactlyThirtyCharacters_", "");
  set.SetValue("StdLog", "AKeyLongerThanThirtyCharacters__", "v");
  // An empty key is still written, as 33 blanks before " = ".
  set.SetValue("Empty", "", "no key");
  set.SetValue("Other", "SourceName", "kept outside StdConfig");
  ASSERT_TRUE(CCConfigWriter().Write(set, (dir / "out.kcf").c_str()));
  EXPECT_EQ(dir.Read("out.kcf"),
            "[StdConfig]\r\n"
            "   ConfigReloadPeriod             = 1\r\n"
            "\r\n"
            "[StdLog]\r\n"
            "   Keys                           = a = b\r\n"
            "   AKeyOfExactlyThirtyCharacters_ = \r\n"
            "   AKeyLongerThanThirtyCharacters__ = v\r\n"
            "\r\n"
            "[Empty]\r\n"
            "                                  = no key\r\n"
            "\r\n"
            "[Other]\r\n"
            "   SourceName                     = kept outside StdConfig\r\n"
            "\r\n");
}

TEST(CCConfigWriter, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  // The old text is longer than the new, so an overwrite without truncation would leave a tail
  // behind and fail the comparison.
  std::string path = dir.Write("cfg.kcf", "old content that is much longer than the new one\n");
  // Setting the mode explicitly makes the starting permissions independent of the umask.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  CCRegionSet set;
  set.SetValue("S", "k", "v");
  ASSERT_TRUE(CCConfigWriter().Write(set, path.c_str()));
  EXPECT_EQ(dir.Read("cfg.kcf"), "[S]\r\n   k                              = v\r\n\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Names that would read back as something else fail the write and leave the file alone.
TEST(CCConfigWriter, RefusesWhatTheFileCannotHold) {
  // Each row breaks one rule, and error holds just the reason, which the loop wraps in the full
  // message. In the last row, a value written as it stands would put "[Other]" and "x = y" on
  // lines of their own, adding a section.
  const struct {
    const char* section;
    const char* key;
    const char* value;
    const char* error;
  } cases[] = {
      {"", "k", "v", "section name '' cannot be stored"},
      {"a]b", "k", "v", "section name 'a]b' cannot be stored"},
      {"a\nb", "k", "v", "section name 'a\nb' cannot be stored"},
      {"S", "a=b", "v", "key 'a=b' in section 'S' cannot be stored"},
      {"S", "[T]", "v", "key '[T]' in section 'S' cannot be stored"},
      {"S", "'k", "v", "key ''k' in section 'S' cannot be stored"},
      {"S", " k", "v", "key ' k' in section 'S' cannot be stored"},
      {"S", "k\nx", "v", "key 'k\nx' in section 'S' cannot be stored"},
      {"S", "k", "v\n[Other]\nx = y", "value of key 'k' in section 'S' contains a line break"},
  };
  for (const auto& c : cases) {
    // A new directory for each row ensures that the "unchanged" check cannot be affected by an
    // earlier row.
    TempDir dir;
    std::string path = dir.Write("cfg.kcf", "unchanged");
    CCRegionSet set;
    set.SetValue(c.section, c.key, c.value);
    CCConfigWriter writer;
    EXPECT_FALSE(writer.Write(set, path.c_str())) << c.key;
    EXPECT_EQ(writer.GetErrorDescription(),
              ("Cannot write config file: '" + path + "' (" + c.error + ")").c_str());
    EXPECT_EQ(dir.Read("cfg.kcf"), "unchanged");
    std::string text = "stale";
    // Format applies the same checks without a file, so its message gives the same reason but no
    // path.
    EXPECT_FALSE(writer.Format(set, text));
    EXPECT_EQ(writer.GetErrorDescription(),
              (std::string("Cannot write config file (") + c.error + ")").c_str());
  }
}

TEST(CCConfigWriter, ReportsFilesThatCannotBeWritten) {
  TempDir dir;
  CCRegionSet set;
  set.SetValue("S", "k", "v");
  CCConfigWriter writer;
  EXPECT_FALSE(writer.Write(set, (dir / "missing/dir/cfg.kcf").c_str()));
  // The / operator binds tighter than +, so each path is joined before the text around it is
  // appended.
  EXPECT_EQ(writer.GetErrorDescription(),
            ("Cannot write config file: '" + dir / "missing/dir/cfg.kcf" + "' (the directory of '" +
             dir / "missing/dir/cfg.kcf" + "' does not exist)")
                .c_str());
  // A null file name is an ordinary failure with its own message, which replaces the one left in
  // the reused writer by the previous call.
  EXPECT_FALSE(writer.Write(set, nullptr));
  EXPECT_EQ(writer.GetErrorDescription(), "Cannot write config file (no file name given)");
}

}  // namespace
