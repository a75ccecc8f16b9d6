/*
 * Tests the configuration document by building it from text or from its built-in start state,
 * changing it, and comparing values or the exact bytes it saves. Two helpers carry most tests: one
 * writes a text to a temporary file and opens it, the other saves the document and reads the file
 * back. Saving also changes the document's path and clears its modified flag, so the order of
 * saves and flag checks matters.
 */
#include "config_manager/core/CConfigFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace {

// The exact bytes of a new StdLog section, in which only the directory varies. Keys are indented
// by three spaces and padded to 30 characters, lines end in CR LF, and a blank line closes the
// section.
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

// Takes the document by non-const reference because saving changes its state. Repeated calls in
// one test overwrite the same file.
std::string SaveText(CConfigFile& document, const TempDir& dir) {
  std::string error;
  EXPECT_TRUE(document.Save(dir / "saved.kcf", error)) << error;
  return dir.Read("saved.kcf");
}

// Uses EXPECT since ASSERT cannot be used in a function that returns a value; after a failed open
// the test goes on with the document as it then is.
CConfigFile Opened(const TempDir& dir, const std::string& content) {
  CConfigFile document;
  std::string error;
  EXPECT_TRUE(document.Open(dir.Write("in.kcf", content), error)) << error;
  return document;
}

// A new document already holds StdLog yet counts as unmodified, and no [StdConfig] is written
// until a setting is stored.
TEST(CConfigFile, NewThenSaveWritesTheStdLogTemplateOnly) {
  TempDir dir;
  CConfigFile document;
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(SaveText(document, dir), StdLogSectionText("%TEMP%\\StdLog"));
  EXPECT_EQ(document.Path(), dir / "saved.kcf");
}

TEST(CConfigFile, StoringSettingsAppendsStdConfigAndMarksModified) {
  TempDir dir;
  CConfigFile document;
  ChannelSettings settings = document.LoadChannelSettings("StdLog");
  // The period reads as 1 although the document has no [StdConfig] yet; storing the settings is
  // what creates the section, behind StdLog.
  EXPECT_EQ(settings.configReloadPeriod, 1);
  document.StoreChannelSettings("StdLog", settings);
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(SaveText(document, dir),
            StdLogSectionText("%TEMP%\\StdLog") +
                "[StdConfig]\r\n   ConfigReloadPeriod             = 1\r\n\r\n");
  EXPECT_FALSE(document.IsModified());
}

// Covers four changes between input and output: [StdConfig] moves to the front, SourceType
// disappears, the unknown key Other stays, and bare line feeds become CR LF.
TEST(CConfigFile, OpenShowsReloadPeriodOneAndWritesStdConfigFirstWithEmptyPeriod) {
  TempDir dir;
  CConfigFile document = Opened(dir,
                                "[StdLog]\nLogDirectory = .\\Log\\StdLog\n"
                                "[StdConfig]\nSourceType = FILE\nOther = x\n");
  // The 1 is only a display default. Loading does not store it, so the saved file has the key with
  // an empty value.
  EXPECT_EQ(document.LoadChannelSettings("StdLog").configReloadPeriod, 1);
  EXPECT_EQ(SaveText(document, dir),
            "[StdConfig]\r\n"
            "   ConfigReloadPeriod             = \r\n"
            "   Other                          = x\r\n"
            "\r\n"
            "[StdLog]\r\n"
            "   LogDirectory                   = .\\Log\\StdLog\r\n"
            "\r\n");
}

// The section name is matched as a whole: [Application] is hidden from the list, while
// [LoggingApplication] counts as a channel. Hidden sections must still survive a save.
TEST(CConfigFile, ApplicationSectionIsKeptButNotListed) {
  TempDir dir;
  CConfigFile document =
      Opened(dir, "[Application]\nA = 1\n[LoggingApplication]\nApplicationName = x\n[StdLog]\n");
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"LoggingApplication", "StdLog"}));
  EXPECT_NE(SaveText(document, dir).find("[Application]\r\n   A "), std::string::npos);
}

// A failed open must leave both the channels and the path of the earlier document in place, so
// that a later save does not go to the missing file.
TEST(CConfigFile, OpenFailureKeepsThePreviousDocument) {
  TempDir dir;
  CConfigFile document = Opened(dir, "[Mine]\n");
  std::string error;
  EXPECT_FALSE(document.Open(dir / "missing.kcf", error));
  EXPECT_EQ(error, "Cannot open config file: '" + (dir / "missing.kcf") + "'");
  EXPECT_EQ(document.ChannelNames(), std::vector<std::string>{"Mine"});
  EXPECT_EQ(document.Path(), dir / "in.kcf");
}

TEST(CConfigFile, SaveFailureKeepsTheDocumentModified) {
  TempDir dir;
  CConfigFile document;
  // Makes the document modified first, because a fresh one would not show whether the failed save
  // cleared the flag.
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
  // A path without StdLog in it falls back to %TEMP%. Otherwise everything from the first StdLog
  // on is replaced, so "a\StdLog\b\StdLog" gives "a\Db" and not "a\StdLog\b\Db".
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
  // The file's 7 gives way to the template's 5, but LogDirectory remains the first key although
  // the template starts with LogDestination.
  EXPECT_EQ(document.Value("StdLog", "LogMaxFiles"), "5");
  EXPECT_EQ(document.Configuration().FindSection("StdLog")->begin()->GetKey(), "LogDirectory");
}

TEST(CConfigFile, RenameKeepsEntriesPositionAndOtherChannelsForwardTo) {
  CConfigFile document;
  document.AddChannel("A");
  document.AddChannel("B");
  document.StoreValue("B", "ForwardTo", "A, StdLog");
  // Adding and storing have set the flag, so it is cleared here to let the check after the rename
  // mean something.
  document.SetModified(false);
  // Refused because the target name is taken; the next call is refused because the source does not
  // exist.
  EXPECT_FALSE(document.RenameChannel("A", "B"));
  EXPECT_FALSE(document.RenameChannel("Missing", "C"));
  ASSERT_TRUE(document.RenameChannel("A", "Renamed"));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"StdLog", "Renamed", "B"}));
  // Only the section name changes. The directory still ends in the old name, and B goes on
  // forwarding to "A", so references have to be adapted separately.
  EXPECT_EQ(document.Value("Renamed", "LogDirectory"), "%TEMP%\\A");
  EXPECT_EQ(document.Value("B", "ForwardTo"), "A, StdLog");
  EXPECT_TRUE(document.DeleteChannel("Renamed"));
  // Deleting the same channel again reports false and leaves the others alone.
  EXPECT_FALSE(document.DeleteChannel("Renamed"));
  EXPECT_EQ(document.ChannelNames(), (std::vector<std::string>{"StdLog", "B"}));
}

// The input mixes odd and missing values. An unknown destination loads as Nothing, "12abc" as 12,
// and absent keys take display defaults such as 1000 for the file size.
TEST(CConfigFile, LoadsDisplayValuesAndStoresThemBack) {
  TempDir dir;
  CConfigFile document = Opened(dir,
                                "[C]\nLogDestination = XLS\nUseStrategyBlockSend = 1\n"
                                "PreRegisteredModules = b, a,,c\nForwardTo = Z, Y\n"
                                "LogMaxFiles = 12abc\n");
  ChannelSettings settings = document.LoadChannelSettings("C");
  EXPECT_EQ(settings.outputType, OutputType::Nothing);
  EXPECT_EQ(settings.strategy, BufferStrategy::BlockSender);
  // Module names are sorted and the empty item is dropped, whereas the forward list keeps the
  // order of the file.
  EXPECT_EQ(settings.preRegisteredModules, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(settings.forwardTo, (std::vector<std::string>{"Z", "Y"}));
  EXPECT_EQ(settings.maxFiles, 12);
  EXPECT_EQ(settings.maxFileSizeKB, 1000);
  EXPECT_EQ(settings.serverChannelName, "StdLog");
  EXPECT_EQ(settings.directory, "");

  settings.outputType = OutputType::LogServer;
  settings.strategy = BufferStrategy::IgnoreLimit;
  settings.configReloadPeriod = 9;
  document.StoreChannelSettings("C", settings);
  EXPECT_EQ(document.Value("C", "LogDestination"), "SVRCOM");
  EXPECT_EQ(document.Value("C", "PreRegisteredModules"), "a, b, c");
  // The strategy is stored as three separate keys of which exactly one is true; the joined string
  // checks all of them at once. The 1 read for UseStrategyBlockSend is replaced by false.
  EXPECT_EQ(document.Value("C", "UseStrategyDelOldMsg") +
                document.Value("C", "UseStrategyBlockSend") +
                document.Value("C", "UseStrategyNothing"),
            "falsefalsetrue");
  // The reload period travels with the channel's settings but is stored in [StdConfig], shared by
  // all channels.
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
  // The file gives no socket, so the default is shown; the facility below is likewise a default.
  EXPECT_EQ(syslog.syslogSocket, "/dev/log");
  EXPECT_EQ(syslog.syslogHost, "::1");
  EXPECT_EQ(syslog.syslogPort, 6514);
  EXPECT_EQ(syslog.syslogFacility, 1);
  const ChannelSettings journal = document.LoadChannelSettings("J");
  EXPECT_EQ(journal.outputType, OutputType::Journal);
  EXPECT_EQ(journal.journalSocket, "/run/j");
  // A channel that does not ship to the journal still loads the default socket, which must not
  // reach the file when the settings are stored.
  EXPECT_EQ(document.LoadChannelSettings("K").journalSocket, "/run/systemd/journal/socket");

  // Expected keys after storing. Each channel gets the same changed syslog settings, but only S
  // may write them.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    ChannelSettings settings = document.LoadChannelSettings(c.channel);
    // Set for J and K as well, so that their empty SyslogTransport proves the keys were left out
    // on purpose and not for lack of a value.
    settings.syslogTransport = "UDP";
    settings.syslogFacility = 17;
    document.StoreChannelSettings(c.channel, settings);
    EXPECT_EQ(document.Value(c.channel, "LogDestination"), c.destination);
    EXPECT_EQ(document.Value(c.channel, "SyslogTransport"), c.transport);
    EXPECT_EQ(document.Value(c.channel, "JournalSocket"), c.journal);
    EXPECT_EQ(document.LoadChannelSettings(c.channel).outputType, c.type);
  }
  // Host and port come back unchanged, the facility is the new 17, and the default socket is now
  // written although the file had none.
  EXPECT_EQ(document.Value("S", "SyslogHost") + " " + document.Value("S", "SyslogPort") + " " +
                document.Value("S", "SyslogFacility") + " " + document.Value("S", "SyslogSocket"),
            "::1 6514 17 /dev/log");
}

TEST(CConfigFile, FindsAnotherChannelWithTheSameDirectory) {
  CConfigFile document;
  document.AddChannel("A");
  document.StoreValue("A", "LogDirectory", "/x");
  // Creates a section that has no LogDirectory. The next line adds [StdConfig], which has none
  // either but must not be found.
  document.StoreValue("NoDir", "LogFileUseSubDirectory", "true");
  document.StoreReloadPeriod(1);
  // The channel named first is left out of the search, so A does not find itself in the check
  // below.
  EXPECT_EQ(document.SectionWithDirectory("StdLog", "/x"), "A");
  EXPECT_EQ(document.SectionWithDirectory("A", "/x"), "");
  // An absent key counts as empty; [StdConfig] is no channel.
  EXPECT_EQ(document.SectionWithDirectory("A", ""), "NoDir");
}

}  // namespace
