/*
 * Reads configuration files through the adapter and compares the resulting sections and entries
 * with fixed lists. The adapter takes its file name from a set, makes a first read on
 * construction, and merges the file into the target set on each explicit Read. Further tests cover
 * its error state, the size limit and the change check by file time. The last one sends sets
 * through the writer and back, which ties the two formats together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCConfigWriter.h"
#include "support/TempDir.h"

namespace {

// Sections and entries in list order as "[section]" and "key=value".
std::vector<std::string> Dump(const CCRegionSet& set) {
  // Default values are left out, since only names and values can come from a file.
  std::vector<std::string> out;
  for (const CCPropertySet& section : set) {
    out.push_back("[" + std::string(section.GetName().Text()) + "]");
    for (const CCProperty& e : section) {
      out.push_back(std::string(e.GetKey().Text()) + "=" + e.GetValue().Text());
    }
  }
  return out;
}

// A set whose only entry names the file to read.
CCRegionSet SourceSet(const std::string& path) {
  CCRegionSet set;
  set.SetValue("StdConfig", "SourceName", path.c_str());
  return set;
}

// Reads `path` into `set` through a fresh adapter; returns the result of the explicit Read.
bool ReadInto(const std::string& path, CCRegionSet& set) {
  // The file name sits in a set of its own, so the target set receives nothing but the file's
  // content.
  CCRegionSet source = SourceSet(path);
  CCConfigAdapterFile adapter(source);
  return adapter.Read(set);
}

// The lines before "[Alpha]" belong to no section and are dropped. A quote starts a comment, also
// within a value, and the first equals sign splits a line, so Key5 keeps "a = b". A line without
// one is stored under the empty key. "[Missing bracket" and "[]" leave the current section as it
// is, and text after a NUL byte is ignored, so "[Gamma\0]" opens no section either.
const char kTrickyFile[] =
    "' a comment before any section = not a key\n"
    "orphan = before any section\n"
    "[Alpha] trailing text is ignored\r\n"
    "Key1 = value1\n"
    "  Key2\t= two words \t\n"
    "Key3 = v 'the rest is a comment\n"
    "Key4 = 'only a comment\n"
    "Key5 = a = b\n"
    "line without equals sign\n"
    "Key6 \t= keeps the blank before the tab\n"
    "\tKey1 = replaced\r\n"
    "   \t   \n"
    "[Missing bracket\n"
    "Key7 = still in Alpha\n"
    "[]\n"
    "Key8 = also in Alpha\n"
    "[ Beta ]\n"
    "Key = beta value\r\n"
    "\n"
    "[Alpha]\n"
    "Key9 = back in Alpha\n"
    "Key10 = up to\0 a NUL byte\n"
    "[Gamma\0]\n"
    "' final comment";

// The fixture holds NUL bytes, so its length comes from the array.
std::string TrickyFile() {
  // Leaves out the terminator that the compiler adds to the literal.
  return std::string(kTrickyFile, sizeof kTrickyFile - 1);
}

// Entries keep the place where they first appeared: the later Key1 replaces the value at the top,
// and Key9, read after the second "[Alpha]", joins that section ahead of "[ Beta ]".
const std::vector<std::string> kTrickyContent = {
    "[Alpha]",
    "Key1=replaced",
    "Key2=two words",
    "Key3=v",
    "Key4=",
    "Key5=a = b",
    "=line without equals sign",
    "Key6 =keeps the blank before the tab",
    "Key7=still in Alpha",
    "Key8=also in Alpha",
    "Key9=back in Alpha",
    "Key10=up to",
    "[ Beta ]",
    "Key=beta value",
};

TEST(CCConfigAdapterFile, ReadsTheTrickyLinesAsSpecified) {
  TempDir dir;
  CCRegionSet set;
  ASSERT_TRUE(ReadInto(dir.Write("tricky.kcf", TrickyFile()), set));
  EXPECT_EQ(Dump(set), kTrickyContent);
}

TEST(CCConfigAdapterFile, MergesOverExistingValuesAndReadingTwiceEqualsOnce) {
  TempDir dir;
  std::string path = dir.Write("cfg.kcf", "[StdLog]\nLogMaxFiles = 7\nExtra = x\n");
  CCRegionSet set = SourceSet(path);
  set.SetValue("StdLog", "LogDirectory", "./Log");
  // The fourth argument is the default value; the file has no means of changing it, which is
  // checked below.
  set.SetValue("StdLog", "LogMaxFiles", "5", "5");
  CCConfigAdapterFile adapter(set);  // reads once on construction
  // The file has now been merged again, so an entry added twice would show in the dump.
  ASSERT_TRUE(adapter.Read(set));
  const std::vector<std::string> expected = {"[StdConfig]",        "SourceName=" + path, "[StdLog]",
                                             "LogDirectory=./Log", "LogMaxFiles=7",      "Extra=x"};
  EXPECT_EQ(Dump(set), expected);
  EXPECT_EQ(set.FindSection("StdLog")->Find("LogMaxFiles")->GetDefaultValue(), "5");

  // A key deleted from the file keeps its last value.
  dir.Write("cfg.kcf", "[StdLog]\nLogMaxFiles = 9\n");
  ASSERT_TRUE(adapter.Read(set));
  EXPECT_EQ(set.FindSection("StdLog")->Find("Extra")->GetValue(), "x");
  EXPECT_EQ(set.FindSection("StdLog")->Find("LogMaxFiles")->GetValue(), "9");
  EXPECT_EQ(adapter.GetLastErrorCode(), 0);
}

TEST(CCConfigAdapterFile, ReportsAnUnopenableFileAndLeavesTheSetAlone) {
  TempDir dir;
  std::string path = dir / "missing.kcf";
  CCRegionSet set = SourceSet(path);
  CCConfigAdapterFile adapter(set);
  // The read during construction has already failed, so the error is there before any explicit
  // call.
  EXPECT_EQ(adapter.GetLastErrorCode(), -1001);
  EXPECT_FALSE(adapter.Read(set));
  EXPECT_EQ(adapter.GetLastErrorCode(), -1001);
  EXPECT_EQ(adapter.GetLastErrorDescription(), ("Cannot open config file: '" + path + "'").c_str());
  // The failed reads have added and removed nothing.
  EXPECT_EQ(Dump(set), (std::vector<std::string>{"[StdConfig]", "SourceName=" + path}));

  // The same adapter recovers once the file exists, and the successful read clears both code and
  // text.
  dir.Write("missing.kcf", "[A]\nk = v\n");
  EXPECT_TRUE(adapter.Read(set));
  EXPECT_EQ(adapter.GetLastErrorCode(), 0);
  EXPECT_EQ(adapter.GetLastErrorDescription(), "");
}

TEST(CCConfigAdapterFile, EmptySourceNameReadsNothing) {
  CCRegionSet set;
  // An empty file name counts as having no source: reading succeeds without adding anything, and
  // no change is ever reported here.
  set.SetValue("StdConfig", "SourceName", "", "");
  CCConfigAdapterFile adapter(set);
  EXPECT_TRUE(adapter.Read(set));
  EXPECT_EQ(Dump(set), (std::vector<std::string>{"[StdConfig]", "SourceName="}));
  EXPECT_FALSE(adapter.HasChanged());
}

TEST(CCConfigAdapterFile, ReadsLongLinesButRefusesOversizedFiles) {
  TempDir dir;
  // The value must arrive at its full 200000 characters, so no limit on the line length may cut
  // it.
  std::string longValue(200000, 'v');
  CCRegionSet set;
  ASSERT_TRUE(ReadInto(dir.Write("long.kcf", "[S]\nk = " + longValue + "\n"), set));
  EXPECT_EQ(set.FindSection("S")->Find("k")->GetValue().Length(), 200000);

  // The value alone has kMaxFileBytes characters, so the header and the key push the file over the
  // limit.
  std::string path = dir.Write(
      "huge.kcf", "[S]\nk = " + std::string(CCConfigAdapterFile::kMaxFileBytes, 'x') + "\n");
  CCRegionSet huge = SourceSet(path);
  CCConfigAdapterFile adapter(huge);
  EXPECT_FALSE(adapter.Read(huge));
  EXPECT_EQ(adapter.GetLastErrorCode(), -1002);
  EXPECT_EQ(adapter.GetLastErrorDescription(), ("Config file too large: '" + path + "'").c_str());
  // The size is refused before anything is merged, so not even the section appears.
  EXPECT_EQ(huge.FindSection("S"), nullptr);
}

TEST(CCConfigAdapterFile, DetectsChangesByModificationTime) {
  TempDir dir;
  std::string path = dir.Write("cfg.kcf", "[A]\nk = 1\n");
  auto now = std::filesystem::file_time_type::clock::now();
  CCRegionSet set = SourceSet(path);
  CCConfigAdapterFile adapter(set);
  ASSERT_TRUE(adapter.Read(set));

  // Setting the file time by hand avoids waiting. Ten seconds to either side of now is far more
  // than the brief gap to the read above.
  std::filesystem::last_write_time(path, now - std::chrono::seconds(10));
  EXPECT_FALSE(adapter.HasChanged());
  std::filesystem::last_write_time(path, now + std::chrono::seconds(10));
  EXPECT_TRUE(adapter.HasChanged());
  ASSERT_TRUE(adapter.Read(set));
  EXPECT_TRUE(adapter.HasChanged());  // still later than the read
  // A file that has vanished is not a change, so the values last read stay in force.
  std::filesystem::remove(path);
  EXPECT_FALSE(adapter.HasChanged());
}

TEST(CCConfigAdapterFile, WrittenFileReadsBackToTheSameSet) {
  TempDir dir;
  CCRegionSet set;
  set.SetValue("StdConfig", "ConfigReloadPeriod", "1");
  // The writer skips this key in StdConfig, so it is taken out of the set before the comparison.
  set.SetValue("StdConfig", "SourceName", "not written");
  set.SetValue("StdLog", "LogDirectory", "C:\\Log\\My Logs");
  // Only the first equals sign splits a line, so the ones in the value survive the round trip.
  set.SetValue("StdLog", "Equation", "a = b = c");
  set.SetValue("StdLog", "", "value of the empty key");
  set.SetValue("StdLog", "EmptyValue", "");
  set.SetValue("StdLog", "AVeryLongKeyNameThatGoesPastThirtyCharacters", "long");
  set.SetValue("StdLog", "InnerBlanks", "x \t y");
  // The written line ends in two carriage returns, and the read may strip only the one that
  // belongs to the line end.
  set.SetValue("StdLog", "CarriageReturn", "cr\r");
  // Blanks at the edges of a section name are kept, and a quote inside a key starts no comment.
  set.SetValue(" Spaced [Section ", "k'ey", "v");
  std::string path = dir / "out.kcf";
  CCConfigWriter writer;
  ASSERT_TRUE(writer.Write(set, path.c_str())) << writer.GetErrorDescription().Text();

  CCRegionSet back;
  ASSERT_TRUE(ReadInto(path, back));
  set.FindSection("StdConfig")->RemoveKey("SourceName");
  EXPECT_EQ(Dump(back), Dump(set));

  // The tricky file, less its key with a trailing blank that no written line can carry.
  CCRegionSet tricky;
  ASSERT_TRUE(ReadInto(dir.Write("tricky.kcf", TrickyFile()), tricky));
  // "Key6 " ends in a blank that reading would trim, so the writer refuses the whole set.
  EXPECT_FALSE(writer.Write(tricky, path.c_str()));
  tricky.FindSection("Alpha")->RemoveKey("Key6 ");
  ASSERT_TRUE(writer.Write(tricky, path.c_str()));
  CCRegionSet trickyBack;
  ASSERT_TRUE(ReadInto(path, trickyBack));
  EXPECT_EQ(Dump(trickyBack), Dump(tricky));
}

}  // namespace
