/*
 * Checks the editor's configuration document by opening text, changing it and comparing the saved
 * file byte for byte. Most tests write a file into a temporary directory through Opened, work on
 * channels by section name, and read the result back through SaveText. The expectations separate
 * display values, which fill in defaults for absent keys, from the stored text, which changes only
 * where an edit touched it. Further tests cover the engine's own reader, file ownership, undo
 * history and the diff text.
 */
#include "config_manager/core/CConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "config_manager/core/TextDiff.h"
#include "engine/config/CCConfigAdapterFile.h"
#include "support/TempDir.h"

namespace {

// The complete section a new channel gets, with the directory as its only variable part. Key
// order, padding and CRLF line ends all count, since the text is compared whole.
std::string StdLogSectionText(const std::string& directory) {
  return "[StdLog]\r\n"
         "   LogDestination                 = KLF\r\n"
         "   LogDirectory                   = " +
         directory +
         "\r\n"
         "   LogFileUseSubDirectory         = true\r\n"
         "   LogMaxFileSizeKB               = 1000\r\n"
         "   LogMaxFiles                    = 5\r\n"
         "   LogMaxOldRunsToSave            = 10\r\n"
         "   LogWriteBufferSize             = 10000\r\n"
         "   LogWritePeriod                 = 1\r\n"
         "   UseStrategyDelOldMsg           = true\r\n"
         "   UseStrategyBlockSend           = false\r\n"
         "   UseStrategyNothing             = false\r\n"
         "   PreRegisteredModules           = \r\n"
         "   PreRegisteredCases             = \r\n"
         "   UseCreationFilter              = false\r\n"
         "   UseWriteOutFilter              = false\r\n"
         "   LogModules                     = true\r\n"
         "   LogCases                       = true\r\n"
         "   LogSuppressModules             = false\r\n"
         "   LogSuppressCases               = false\r\n"
         "   ForwardTo                      = \r\n"
         "   LogFileTemplateTXT             = \r\n"
         "   LogFileTemplateHTML            = \r\n"
         "   LogFileTemplateXML             = \r\n"
         "   ServerLogChannelName           = StdLog\r\n"
         "\r\n";
}

// Saving has side effects the tests rely on: the document takes saved.kcf as its path and no
// longer counts as modified. The input file in.kcf is left alone.
std::string SaveText(CConfigFile& document, const TempDir& dir) {
  std::string error;
  EXPECT_TRUE(document.Save(dir / "saved.kcf", error)) << error;
  return dir.Read("saved.kcf");
}

// Leaves the text on disk as in.kcf, so a test can later compare against the file or save over it.
CConfigFile Opened(const TempDir& dir, const std::string& content) {
  CConfigFile document;
  std::string error;
  EXPECT_TRUE(document.Open(dir.Write("in.kcf", content), error)) << error;
  return document;
}

TEST(CConfigFile, NewThenSaveWritesTheStdLogTemplateOnly) {
  TempDir dir;
  CConfigFile document;
  EXPECT_FALSE(document.IsModified());
  // A document that was never opened already holds this section, and %TEMP% goes into the file
  // unexpanded.
  EXPECT_EQ(SaveText(document, dir), StdLogSectionText("%TEMP%\\StdLog"));
  EXPECT_EQ(document.Path(), dir / "saved.kcf");
}

// Storing a form adds only the keys whose values the user changed.
TEST(CConfigFile, StoringSettingsAddsOnlyChangedKeysAndMarksModified) {
  TempDir dir;
  CConfigFile document;
  ChannelSettings settings = document.LoadChannelSettings("StdLog");
  EXPECT_EQ(settings.configReloadPeriod, 1);
  document.StoreChannelSettings("StdLog", settings);
  // Storing marks the document modified even though no value differs; the saved text shows that
  // nothing was added.
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(SaveText(document, dir), StdLogSectionText("%TEMP%\\StdLog"));
  EXPECT_FALSE(document.IsModified());
  settings.configReloadPeriod = 7;
  document.StoreChannelSettings("StdLog", settings);
  // The changed key brings a new section at the end, written without the template's padding.
  EXPECT_EQ(SaveText(document, dir),
            StdLogSectionText("%TEMP%\\StdLog") + "[StdConfig]\r\nConfigReloadPeriod = 7\r\n");
}

TEST(CConfigFile, OpenShowsReloadPeriodOneAndSavesTheFileUnchanged) {
  TempDir dir;
  const std::string content =
      "[StdLog]\nLogDirectory = .\\Log\\StdLog\n[StdConfig]\nSourceType = FILE\nOther = x\n";
  CConfigFile document = Opened(dir, content);
  // The 1 is a display default: the file has no such key, and saving must not add it.
  EXPECT_EQ(document.LoadChannelSettings("StdLog").configReloadPeriod, 1);
  EXPECT_EQ(SaveText(document, dir), content);
}

TEST(CConfigFile, ApplicationSectionIsKeptButNotListed) {
  TempDir dir;
  CConfigFile document =
      Opened(dir, "[Application]\nA = 1\n[LoggingApplication]\nApplicationName = x\n[StdLog]\n");
  // LoggingApplication contains the hidden name and is still listed, so the section name has to be
  // compared as a whole.
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"LoggingApplication", "StdLog"}));
  EXPECT_NE(SaveText(document, dir).find("[Application]\nA = 1\n"), std::string::npos);
}

TEST(CConfigFile, OpenFailureKeepsThePreviousDocument) {
  TempDir dir;
  CConfigFile document = Opened(dir, "[Mine]\n");
  std::string error;
  // A failed open must leave both the content and the path alone, otherwise a later save could
  // write to the wrong file.
  EXPECT_FALSE(document.Open(dir / "missing.kcf", error));
  EXPECT_EQ(error, "Cannot open config file: '" + (dir / "missing.kcf") + "'");
  EXPECT_EQ(document.ChannelNames(), std::vector<std::string>{"Mine"});
  EXPECT_EQ(document.Path(), dir / "in.kcf");
}

TEST(CConfigFile, SaveFailureKeepsTheDocumentModified) {
  TempDir dir;
  CConfigFile document;
  document.StoreReloadPeriod(3);
  std::string error;
  EXPECT_FALSE(document.Save(dir / "no/such/dir/x.kcf", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(document.IsModified());
}

TEST(CConfigFile, NewChannelDirectoryFollowsStdLog) {
  struct Case {
    const char* stdLog;
    const char* expected;
  };
  // What precedes the first StdLog part is kept and the channel name is put after it; cutting at
  // the last one would turn the fourth case into a\StdLog\b\Db. A path without that part falls
  // back to %TEMP%.
  for (const Case& c :
       {Case{".\\Log", "%TEMP%\\Db"}, Case{"%TEMP%\\StdLog", "%TEMP%\\Db"},
        Case{"C:\\Logs\\StdLog", "C:\\Logs\\Db"}, Case{"a\\StdLog\\b\\StdLog", "a\\Db"}}) {
    EXPECT_EQ(NewChannelDirectory(c.stdLog, "Db"), c.expected) << c.stdLog;
  }
  TempDir dir;
  CConfigFile document = Opened(dir, "[StdLog]\nLogDirectory = .\\Log\nLogMaxFiles = 7\n");
  document.AddChannel("Db");
  EXPECT_EQ(document.Value("Db", "LogDirectory"), "%TEMP%\\Db");
  // An existing channel keeps its key positions and takes the template's values.
  document.AddChannel("StdLog");
  // The template's 5 replaces the 7 from the file.
  EXPECT_EQ(document.Value("StdLog", "LogMaxFiles"), "5");
  // The template starts with LogDestination, so finding LogDirectory first shows that the existing
  // line kept its place.
  EXPECT_EQ(document.Configuration().FindSection("StdLog")->begin()->GetKey(), "LogDirectory");
}

TEST(CConfigFile, RenameKeepsEntriesPositionAndOtherChannelsForwardTo) {
  CConfigFile document;
  document.AddChannel("A");
  document.AddChannel("B");
  document.StoreValue("B", "ForwardTo", "A, StdLog");
  // Clears the flag the set-up raised, so that the later check shows the effect of the rename
  // alone.
  document.SetModified(false);
  // Renaming to a name in use or from a missing channel is refused.
  EXPECT_FALSE(document.RenameChannel("A", "B"));
  EXPECT_FALSE(document.RenameChannel("Missing", "C"));
  ASSERT_TRUE(document.RenameChannel("A", "Renamed"));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"StdLog", "Renamed", "B"}));
  // The rename touches the section name alone: the directory still ends in A, and the ForwardTo of
  // B still names A.
  EXPECT_EQ(document.Value("Renamed", "LogDirectory"), "%TEMP%\\A");
  EXPECT_EQ(document.Value("B", "ForwardTo"), "A, StdLog");
  EXPECT_TRUE(document.DeleteChannel("Renamed"));
  EXPECT_FALSE(document.DeleteChannel("Renamed"));
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"StdLog", "B"}));
}

TEST(CConfigFile, LoadsDisplayValuesAndStoresThemBack) {
  TempDir dir;
  CConfigFile document = Opened(dir,
                                "[C]\nLogDestination = XLS\nUseStrategyBlockSend = 1\n"
                                "PreRegisteredModules = b, a,,c\nForwardTo = Z, Y\n"
                                "LogMaxFiles = 12abc\n");
  ChannelSettings settings = document.LoadChannelSettings("C");
  // An unknown destination is not lost: its text is carried in otherDestination.
  EXPECT_EQ(settings.outputType, OutputType::Other);
  EXPECT_EQ(settings.otherDestination, "XLS");
  EXPECT_EQ(settings.strategy, BufferStrategy::BlockSender);
  // Registered names are sorted and empty items dropped, so "b, a,,c" gives a, b, c; the forward
  // list keeps the order of the file.
  EXPECT_EQ(settings.preRegisteredModules, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(settings.forwardTo, (std::vector<std::string>{"Z", "Y"}));
  // The leading digits count, so 12abc reads as 12, while the absent size key below shows its
  // default.
  EXPECT_EQ(settings.maxFiles, 12);
  EXPECT_EQ(settings.maxFileSizeKB, 1000);
  EXPECT_EQ(settings.serverChannelName, "StdLog");
  // An absent directory is shown as empty, not as the default path.
  EXPECT_EQ(settings.directory, "");

  settings.outputType = OutputType::LogServer;
  settings.strategy = BufferStrategy::IgnoreLimit;
  settings.configReloadPeriod = 9;
  document.StoreChannelSettings("C", settings);
  EXPECT_EQ(document.Value("C", "LogDestination"), "SVRCOM");
  EXPECT_EQ(document.Value("C", "PreRegisteredModules"), "a, b, c");
  // The three values are joined in one string: nothing for the absent key, false for the strategy
  // that was on, true for the one chosen now.
  EXPECT_EQ(document.Value("C", "UseStrategyDelOldMsg") +
                document.Value("C", "UseStrategyBlockSend") +
                document.Value("C", "UseStrategyNothing"),
            "falsetrue");  // UseStrategyDelOldMsg was not set and stays unset
  EXPECT_EQ(document.Value("StdConfig", "ConfigReloadPeriod"), "9");
  EXPECT_EQ(document.LoadChannelSettings("C").outputType, OutputType::LogServer);
}

// The shipping destinations read their keys (display defaults when absent) and write them back
// only while the channel ships that way.
TEST(CConfigFile, ShippingDestinationsKeepTheirKeys) {
  TempDir dir;
  CConfigFile document =
      Opened(dir,
             "[S]\nLogDestination = SYSLOG\nSyslogTransport = TCP\nSyslogHost = ::1\n"
             "SyslogPort = 6514\n[J]\nLogDestination = JOURNAL\nJournalSocket = /run/j\n"
             "[K]\nLogDestination = KLF\n");
  const ChannelSettings syslog = document.LoadChannelSettings("S");
  EXPECT_EQ(syslog.outputType, OutputType::Syslog);
  EXPECT_EQ(syslog.syslogTransport, "TCP");
  // The section sets neither socket nor facility, so these are display defaults.
  EXPECT_EQ(syslog.syslogSocket, "/dev/log");
  EXPECT_EQ(syslog.syslogHost, "::1");
  EXPECT_EQ(syslog.syslogPort, 6514);
  EXPECT_EQ(syslog.syslogFacility, 1);
  const ChannelSettings journal = document.LoadChannelSettings("J");
  EXPECT_EQ(journal.outputType, OutputType::Journal);
  EXPECT_EQ(journal.journalSocket, "/run/j");
  // A channel that does not use the journal still shows the default socket.
  EXPECT_EQ(document.LoadChannelSettings("K").journalSocket, "/run/systemd/journal/socket");

  const struct {
    const char* channel;
    OutputType type;
    const char* destination;
    const char* transport;  // SyslogTransport written, "" for none
    const char* journal;    // JournalSocket written, "" for none
  } cases[] = {
      {"S", OutputType::Syslog, "SYSLOG", "UDP", ""},
      {"J", OutputType::Journal, "JOURNAL", "", "/run/j"},
      {"K", OutputType::KLF, "KLF", "", ""},
  };
  // All three channels get the same two syslog edits, and only the one with the syslog destination
  // may write them. Value gives an empty string for a key that is not in the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    ChannelSettings settings = document.LoadChannelSettings(c.channel);
    settings.syslogTransport = "UDP";
    settings.syslogFacility = 17;
    document.StoreChannelSettings(c.channel, settings);
    EXPECT_EQ(document.Value(c.channel, "LogDestination"), c.destination);
    EXPECT_EQ(document.Value(c.channel, "SyslogTransport"), c.transport);
    EXPECT_EQ(document.Value(c.channel, "JournalSocket"), c.journal);
    EXPECT_EQ(document.LoadChannelSettings(c.channel).outputType, c.type);
  }
  EXPECT_EQ(document.Value("S", "SyslogHost") + " " + document.Value("S", "SyslogPort") + " " +
                document.Value("S", "SyslogFacility") + " " + document.Value("S", "SyslogSocket"),
            "::1 6514 17 ");  // SyslogSocket was not set and stays unset
}

// Directories are compared as the engine resolves them.
TEST(CConfigFile, FindsAnotherChannelWithTheSameDirectory) {
  TempDir dir;
  const char* before = getenv("TEMP");
  // setenv may invalidate the pointer from getenv, so the old value is copied first.
  const std::optional<std::string> oldTemp =
      before ? std::optional<std::string>(before) : std::nullopt;
  setenv("TEMP", dir.Path().c_str(), 1);
  CConfigFile document;
  document.AddChannel("A");
  document.StoreValue("A", "LogDirectory", "/x/logs");
  document.StoreValue("StdLog", "LogDirectory", "");  // the default: %TEMP%
  document.StoreReloadPeriod(1);
  // Slash direction, doubled slashes and a trailing slash make no difference to the comparison.
  for (const char* same : {"/x/logs", "/x/logs/", "\\x\\logs", "//x//logs", "/x/logs\\"}) {
    EXPECT_EQ(document.SectionWithDirectory("B", same), "A") << same;
  }
  // A channel does not clash with itself, and a path that is merely the beginning of another does
  // not match.
  EXPECT_EQ(document.SectionWithDirectory("A", "/x/logs"), "");
  EXPECT_EQ(document.SectionWithDirectory("B", "/x/log"), "");
  EXPECT_EQ(document.SectionWithDirectory("B", "%TEMP%"), "StdLog");
  EXPECT_EQ(document.SectionWithDirectory("B", dir.Path() + "/"), "StdLog");
  EXPECT_EQ(document.SectionWithDirectory("B", ""), "") << "B's default is %TEMP%/B";
  // The environment belongs to the whole process, so later tests would see the changed value. The
  // checks above do not abort, so this point is reached.
  if (oldTemp) {
    setenv("TEMP", oldTemp->c_str(), 1);
  } else {
    unsetenv("TEMP");
  }
}

// A file as people write them: comments, lines before the first section, odd spacing, a comment
// after a value, a repeated key and a repeated section, unknown keys and sections, a destination
// the editor does not offer, mixed line ends.
std::string HandWritten(const std::string& end) {
  // One line ends in CRLF whatever the parameter, which makes the LF variant a mixed file. The
  // last line has no line end, so adding a key after it has to supply one.
  return "' OrxLog configuration, kept by hand" + end + "Owner = ops team" + end + end +
         "[StdLog]" + end + "   LogDestination=KLF    ' KLF for the viewer" + end +
         "LogMaxFiles   =   3\r\n" + "LogMaxFiles = 4" + end + "Unknown Key = x" + end + end +
         "[Custom Section]" + end + "anything = goes" + end + "[StdLog]" + end +
         "\tLogDirectory\t= /var/log/app" + end + "[Xls]" + end + "LogDestination = XLS";
}

class HandWrittenFile : public testing::TestWithParam<std::string> {};

TEST_P(HandWrittenFile, SavesByteForByteAndChangesOnlyEditedLines) {
  const std::string end = GetParam();
  const std::string original = HandWritten(end);
  TempDir dir;
  CConfigFile document = Opened(dir, original);
  EXPECT_EQ(SaveText(document, dir), original) << "nothing edited: byte for byte";

  // An unrelated edit of another channel leaves every line of this one alone; XLS is kept.
  ChannelSettings xls = document.LoadChannelSettings("Xls");
  EXPECT_EQ(xls.outputType, OutputType::Other);
  xls.maxFiles = 42;
  document.StoreChannelSettings("Xls", xls);
  // The first line end completes the unterminated last line; the second belongs to the new key.
  std::string expected = original + end + "LogMaxFiles = 42" + end;
  EXPECT_EQ(SaveText(document, dir), expected);

  // One value changed: only its effective (last) line, keeping its spacing, comment and end.
  ChannelSettings stdLog = document.LoadChannelSettings("StdLog");
  EXPECT_EQ(stdLog.maxFiles, 4);
  stdLog.maxFiles = 9;
  stdLog.outputType = OutputType::TXT;
  document.StoreChannelSettings("StdLog", stdLog);
  // 15 is the length of the text searched for. "LogMaxFiles = 42" also begins with it but stands
  // later in the file, so the first hit is the StdLog line. The earlier line with 3 stays as it
  // was.
  expected.replace(expected.find("LogMaxFiles = 4"), 15, "LogMaxFiles = 9");
  expected.replace(expected.find("LogDestination=KLF"), 18, "LogDestination=TXT");
  EXPECT_EQ(SaveText(document, dir), expected);

  // A renamed channel keeps its lines; a deleted one takes only its own lines along.
  ASSERT_TRUE(document.RenameChannel("Xls", "Sheet"));
  ASSERT_TRUE(document.DeleteChannel("Custom Section"));
  expected.replace(expected.find("[Xls]"), 5, "[Sheet]");
  // Only the header and its one key go; the blank line before the header belongs to the section
  // above and stays.
  expected.erase(expected.find("[Custom Section]"),
                 ("[Custom Section]" + end).size() + ("anything = goes" + end).size());
  EXPECT_EQ(SaveText(document, dir), expected);
}

// gtest allows only letters, digits and underscores in test names, so the line ends are given
// readable ones.
INSTANTIATE_TEST_SUITE_P(LineEnds, HandWrittenFile, testing::Values("\n", "\r\n"),
                         [](const auto& info) { return info.param == "\n" ? "LF" : "CRLF"; });

// A leading UTF-8 byte-order mark: the engine and the editor both read the first section, and a
// save keeps the mark.
TEST(CConfigFile, ByteOrderMarkIsReadByEngineAndEditorAndKept) {
  TempDir dir;
  const std::string content = "\xEF\xBB\xBF[Db]\nLogMaxFiles = 3\n";
  const std::string path = dir.Write("bom.kcf", content);
  CCRegionSet engineSet;
  // The adapter takes the file name from this entry and has filled the same set once it is
  // constructed.
  engineSet.SetValue("StdConfig", "SourceName", path.c_str());
  CCConfigAdapterFile reader(engineSet);
  int maxFiles = 0;
  // The fallback is 0, so the 3 can only come from the file.
  engineSet.GetInt("Db", "LogMaxFiles", maxFiles, 0);
  EXPECT_EQ(maxFiles, 3);

  CConfigFile document = Opened(dir, content);
  EXPECT_EQ(document.ChannelNames(), std::vector<std::string>{"Db"});
  EXPECT_EQ(document.LoadChannelSettings("Db").maxFiles, 3);
  EXPECT_EQ(SaveText(document, dir), content);
}

// A save never writes what the engine's reader would refuse; the file stays as it was.
TEST(CConfigFile, SaveRefusesAFileBeyondTheReadersLimit) {
  TempDir dir;
  // The text has 1048032 bytes, below the limit of 1048576. Replacing the 5 characters of the
  // directory with 1000 makes it 1049027, just above.
  const std::string content =
      "'" + std::string(1048000, 'x') + "\n[StdLog]\nLogDirectory = short\n";
  CConfigFile document = Opened(dir, content);
  document.StoreValue("StdLog", "LogDirectory", std::string(1000, 'y'));
  std::string error;
  // Saves over the file that was opened, so the next checks can show that a refusal leaves its
  // bytes untouched.
  EXPECT_FALSE(document.Save(dir / "in.kcf", error));
  EXPECT_NE(error.find("at most 1 MiB (1048576 bytes)"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("in.kcf"), content);
  EXPECT_TRUE(document.IsModified());
}

// Saving through a symbolic link writes its target; the target keeps owner, group and mode.
TEST(CConfigFile, SaveWritesALinksTargetAndKeepsOwnerAndMode) {
  TempDir dir;
  const std::string target = dir.Write("real.kcf", "[StdLog]\nLogMaxFiles = 3\n");
  // The link is relative, so it resolves against the directory it lies in.
  std::filesystem::create_symlink("real.kcf", dir / "link.kcf");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  // Changing the owner needs root. The id differs from root's, so a file newly created by the save
  // would be noticed.
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  CConfigFile document;
  std::string error;
  ASSERT_TRUE(document.Open(dir / "link.kcf", error)) << error;
  document.StoreValue("StdLog", "LogMaxFiles", "8");
  ASSERT_TRUE(document.Save(dir / "link.kcf", error)) << error;
  // Renaming a new file over the path would have replaced the link with a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.kcf"));
  EXPECT_EQ(dir.Read("real.kcf"), "[StdLog]\nLogMaxFiles = 8\n");
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  // The mask drops the file type bits from the mode.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Skipping returns from the test, so it comes after the checks that need no root.
  if (!root) GTEST_SKIP() << "the owner test needs root";
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
}

// Every change can be taken back and made again, the file's lines with it.
TEST(CConfigFile, UndoAndRedoEveryChange) {
  TempDir dir;
  const std::string original = "' mine\n[StdLog]\nLogMaxFiles = 3\n";
  CConfigFile document = Opened(dir, original);
  // Opening a file is not a step that can be undone.
  EXPECT_FALSE(document.CanUndo());
  document.StoreValue("StdLog", "LogMaxFiles", "4");
  ASSERT_TRUE(document.RenameChannel("StdLog", "Main"));
  document.AddChannel("Db");
  ASSERT_TRUE(document.DeleteChannel("Db"));
  ASSERT_TRUE(document.Undo());  // the deletion
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"Main", "Db"}));
  ASSERT_TRUE(document.Undo());  // the new channel
  ASSERT_TRUE(document.Undo());  // the rename
  EXPECT_EQ(document.ChannelNames(), std::vector<std::string>{"StdLog"});
  EXPECT_EQ(document.Value("StdLog", "LogMaxFiles"), "4");
  ASSERT_TRUE(document.Undo());
  // Four changes were made and four taken back, so the history is empty.
  EXPECT_FALSE(document.Undo());
  // The document counts as modified although its text equals the original again.
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(SaveText(document, dir), original);
  // The save in between did not clear what can be redone. The two steps bring back the value 4 and
  // then the new name.
  ASSERT_TRUE(document.Redo());
  ASSERT_TRUE(document.Redo());
  EXPECT_EQ(SaveText(document, dir), "' mine\n[Main]\nLogMaxFiles = 4\n");
  // A new change forgets what could be made again.
  document.StoreValue("Main", "LogMaxFiles", "5");
  EXPECT_FALSE(document.CanRedo());
  document.New();
  EXPECT_FALSE(document.CanUndo());
}

TEST(TextDiff, ShowsChangedLinesWithTheirContextAndLineEnds) {
  EXPECT_EQ(UnifiedDiff("a\nb\n", "a\nb\n", "x", "y"), "");
  const std::string before = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  EXPECT_EQ(UnifiedDiff(before, "1\n2\nthree\n4\n5\n6\n7\n8\nnine\r\nten", "old", "new"),
            "--- old\n+++ new\n"
            "@@ -1,5 +1,5 @@\n 1\n 2\n-3\n+three\n 4\n 5\n"
            "@@ -7,3 +7,4 @@\n 7\n 8\n-9\n+nine\\r\n+ten (no line end)\n");
}

}  // namespace
