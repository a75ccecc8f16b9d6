/*
 * Checks the log server's kernel and the client connections, CApplication, that work on it. The
 * connections of a test share one kernel, which holds the report, the counters, the open channels
 * and the sequence numbers, and which writes through the process's logging library. A connection
 * must be initialised before it can write, and a channel must be open. Tests act through one or
 * more connections, then look at the report lines, the error codes or the messages recorded by the
 * channel's sink. The sink is read after CloseLogChannel, so that queued messages have been
 * written.
 */
#include "log_server/CLogServerKernel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <regex>

#include "engine/logging/LibraryFixture.h"
#include "engine/logging/NameLimit.h"
#include "engine/platform/WallClock.h"
#include "log_server/CApplication.h"
#include "support/HostileInputs.h"
#include "support/MarkupCheck.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The kernel and its connections over the process's library, whose channels record what they
// write. The configuration file is what "CurrentConfigFile" would name.
class KernelTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    WriteConfig(Channel("StdLog") + Channel("Shared"));
    // Tests change this path, not the file, to make the configuration missing.
    m_configFile = m_configPath;
  }

  // Each call makes a separate connection; the text appears in the connect report and in the
  // client list.
  CApplication Client() { return CApplication(m_kernel, "pid 1, uid 2"); }

  // The report lines' texts, newest first, without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> texts;
    // A line starts with a 19-character time stamp and three blanks, 22 in all, and ends with CR
    // LF. That is why 24 is taken off the length.
    for (const std::string& line : m_kernel.ReportLines())
      texts.push_back(line.substr(22, line.size() - 24));
    return texts;
  }

  std::string m_configFile;
  // The kernel asks for the path through this callback, so a change to m_configFile takes effect
  // at the next request.
  CLogServerKernel m_kernel{Lib(), [this] { return m_configFile; }};
};

TEST_F(KernelTest, ReportKeepsTheHundredNewestLinesNewestFirst) {
  for (int i = 0; i <= 100; ++i) m_kernel.Report("line " + std::to_string(i), 1);
  const std::vector<std::string> lines = m_kernel.ReportLines();
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_TRUE(std::regex_match(lines.front(),
                               std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d   line 100\r\n)")));
  EXPECT_EQ(m_kernel.ReportText().substr(22, 8), "line 1\r\n");
  EXPECT_EQ(m_kernel.ReportText().size(), [&] {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size();
    return size;
  }());
  // Counters count events, not kept lines, so they reach 101; a report line leaves the channel
  // list counter alone.
  EXPECT_EQ(m_kernel.ReportCounter(), 101u);
  EXPECT_EQ(m_kernel.ChangeCounter(), 101u);
  EXPECT_EQ(m_kernel.ChannelListCounter(), 0u);
}

TEST_F(KernelTest, FirstClientWithoutConfigurationFailsWithTheLibrarysReasonThenAnotherSucceeds) {
  // The first connection gets an empty path, the second a valid one on the same kernel, so a
  // failed start must not block later ones.
  m_configFile.clear();
  CApplication first = Client();
  EXPECT_FALSE(first.Initialize("first"));
  EXPECT_THAT(Lines(), ElementsAre("OrxLogServer initialization failed (No configuration file "
                                   "for OrxLogServer specified.)"));
  EXPECT_EQ(first.LastErrorCode(), Lib().GetLastErrorCode());
  EXPECT_NE(first.LastErrorCode(), 0);
  EXPECT_EQ(first.LastErrorDescription(), Lib().GetLastErrorDescription());
  // Initialised all the same: its writes find no channel rather than no connection.
  EXPECT_EQ(first.QuickLogEx(0, "M", "C", "T", 1, "StdLog"), -1);
  EXPECT_EQ(first.LastErrorCode(), -9010);

  m_configFile = m_configPath;
  CApplication second = Client();
  EXPECT_TRUE(second.Initialize("second"));
  // Newest first: the server start is reported before the client's connect, and the earlier
  // failure stays at the end.
  EXPECT_THAT(Lines(), ElementsAre("Client 'second': connected. (pid 1, uid 2)",
                                   "OrxLogServer initialized (logchannel 'StdLog' opened)",
                                   "OrxLogServer initialization failed (No configuration file "
                                   "for OrxLogServer specified.)"));
  EXPECT_EQ(second.GetLogChannelName(0), "StdLog");
  EXPECT_TRUE(first.IsInitialized());
}

TEST_F(KernelTest, ABrokenConfigurationIsReportedAsTheClientsConnectFailure) {
  m_configFile = m_configPath + ".missing";
  CApplication client = Client();
  EXPECT_FALSE(client.Initialize("app"));
  ASSERT_EQ(Lines().size(), 1u);
  // With a path that cannot be read, the one report line names the client, unlike the server line
  // for an empty path.
  EXPECT_EQ(Lines()[0], "Client 'app': connect failed. (" + client.LastErrorDescription() + ")");
}

TEST_F(KernelTest, ChannelsOpenOnceCloseAndShiftTheList) {
  CApplication first = Client();
  CApplication second = Client();
  ASSERT_TRUE(first.Initialize("a"));
  ASSERT_TRUE(second.Initialize("b"));
  EXPECT_TRUE(first.OpenLogChannel("Shared"));
  // Taken after the first open. Opening the same channel from another connection succeeds but adds
  // no report line and no count.
  const std::uint32_t listCounter = m_kernel.ChannelListCounter();
  const std::size_t lines = m_kernel.ReportLines().size();
  EXPECT_TRUE(second.OpenLogChannel("Shared"));
  EXPECT_EQ(m_kernel.ReportLines().size(), lines);
  EXPECT_EQ(m_kernel.ChannelListCounter(), listCounter);
  EXPECT_EQ(Lines()[0], "Client 'a': logchannel 'Shared' opened.");

  EXPECT_FALSE(second.OpenLogChannel("Absent"));
  EXPECT_EQ(Lines()[0], "Client 'b': logchannel 'Absent' open faileded. (" +
                            second.LastErrorDescription() + ")");
  EXPECT_EQ(second.LastErrorCode(), Lib().GetLastErrorCode());
  // A client cannot close StdLog, yet closing a channel that was never opened counts as success.
  EXPECT_FALSE(second.CloseLogChannel("StdLog"));
  EXPECT_THAT(Lines()[0], HasSubstr("Client 'b': logchannel 'StdLog' close failed. ("));
  EXPECT_TRUE(second.CloseLogChannel("Never opened"));

  EXPECT_EQ(first.GetLogChannelName(1), "Shared");
  EXPECT_TRUE(first.CloseLogChannel("Shared"));
  EXPECT_EQ(Lines()[0], "Client 'a': logchannel 'Shared' closed.");
  // Index 1 is empty again after the close; indexes outside the list give an empty name, not an
  // error.
  EXPECT_EQ(first.GetLogChannelName(1), "");
  EXPECT_EQ(first.GetLogChannelName(-1), "");
  // One step for the successful close. The refused open, the refused close and the close of an
  // unknown channel did not count.
  EXPECT_EQ(m_kernel.ChannelListCounter(), listCounter + 1);
}

TEST_F(KernelTest, WritingMembersNeedInitializeAndAnOpenChannel) {
  CApplication client = Client();
  // The result tells the cases apart: -2 with error -9000 before Initialize, -1 with -9010 when
  // the channel is not open, and 0 on success.
  EXPECT_EQ(client.QuickLogEx(0, "M", "C", "T", 1, "StdLog"), -2);
  EXPECT_EQ(client.LastErrorCode(), -9000);
  EXPECT_EQ(client.LastErrorDescription(), "Connection to OrxLogServer not initialized properly.");
  EXPECT_FALSE(client.QuickLog("M", "C", "T", 1, "StdLog"));
  EXPECT_FALSE(client.Shutdown());
  ASSERT_TRUE(client.Initialize("app"));
  // Shutdown is refused for an initialised connection too.
  EXPECT_FALSE(client.Shutdown());
  EXPECT_EQ(client.QuickLogEx(0, "M", "C", "T", 1, "Shared"), -1);
  EXPECT_EQ(client.LastErrorCode(), -9010);
  EXPECT_EQ(client.LastErrorDescription(), "Server logchannel not open 'Shared'");
  EXPECT_FALSE(client.LogChannelGetCurrentLogFile("Shared").has_value());
  // StdLog is open since the first Initialize; success clears the last error.
  EXPECT_EQ(client.QuickLogEx(0, "M", "C", "T", 1, "StdLog"), 0);
  EXPECT_EQ(client.LastErrorCode(), 0);
  EXPECT_TRUE(client.LogChannelIsOpen("StdLog"));
  EXPECT_FALSE(client.LogChannelIsOpen("Shared"));
}

TEST_F(KernelTest, MessagesKeepTheClientsTimeAndQuickLogTakesTheServers) {
  CApplication client = Client();
  ASSERT_TRUE(client.Initialize("app"));
  ASSERT_TRUE(client.OpenLogChannel("Shared"));
  // An hour back is far enough from the server's clock to show which of the two times was stored.
  const std::int64_t hourAgo = orx::platform::CurrentTimeSeconds() - 3600;
  const std::vector<orx::protocol::LogRecord> records = {{hourAgo, "M", "C", "old", 4},
                                                         {hourAgo + 1, "M", "C", "later", 2}};
  std::uint32_t written = 0;
  OrxLogMsg sent;
  EXPECT_EQ(client.QuickLogBatch("Shared", records, written, sent), 0);
  EXPECT_EQ(written, 2u);
  EXPECT_FALSE(sent.IsNullLogMsg());
  EXPECT_TRUE(client.QuickLog("M", "C", "now", 1, "Shared"));
  Lib().CloseLogChannel("Shared");
  const std::vector<RecordedMessage> messages = Sink("Shared").Messages();
  // The channel may hold messages of its own, so those with the test's module are picked out.
  std::vector<RecordedMessage> mine;
  for (const auto& message : messages)
    if (message.module == "M") mine.push_back(message);
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0].time, hourAgo);
  EXPECT_EQ(mine[0].level, 4);
  EXPECT_EQ(mine[1].time, hourAgo + 1);
  // A lower bound, since the clock may have moved on since hourAgo was computed.
  EXPECT_GE(mine[2].time, hourAgo + 3600);
  EXPECT_EQ(mine[2].text, "now");
}

// The kernel keeps the highest number handed on for each identity and skips records up to it. In
// the third step 3 is already handed on, so of 2 to 5 just 4 and 5 are written. The number is held
// in the kernel and not in the connection, so it survives a reconnect.
TEST_F(KernelTest, SequencedBatchesLeaveOutWhatTheServerAlreadyHas) {
  CApplication first = Client();
  ASSERT_TRUE(first.Initialize("app"));
  ASSERT_TRUE(first.OpenLogChannel("Shared"));
  const std::string id(16, 'a');
  struct Step {
    // Sequence number of the first record; the others follow without gaps.
    std::uint64_t first;
    std::vector<const char*> texts;
    std::uint64_t last;  // reported as confirmed
    std::vector<const char*> added;
  };
  const Step steps[] = {
      {1, {"1", "2", "3"}, 3, {"1", "2", "3"}},
      {1, {"1", "2", "3"}, 3, {}},               // the whole batch again
      {2, {"2", "3", "4", "5"}, 5, {"4", "5"}},  // again in part, regrouped
      {9, {"9"}, 9, {"9"}},                      // a gap (forgotten identity): written
      {6, {"6"}, 6, {}},                         // behind what was handed: left out
  };
  std::vector<std::string> expected;
  for (const Step& step : steps) {
    std::vector<orx::protocol::LogRecord> records;
    for (const char* text : step.texts) records.push_back({0, "M", "C", text, 1});
    std::uint32_t written = 0;
    std::uint64_t last = 0;
    OrxLogMsg sent;
    // A new connection each time, as after a reconnect.
    CApplication client = Client();
    ASSERT_TRUE(client.Initialize("app"));
    EXPECT_EQ(client.QuickLogBatchSequenced(id, step.first, "Shared", records, written, sent, last),
              0);
    // Counts skipped records too: the sender needs to know they are done, or it would send them
    // again.
    EXPECT_EQ(written, step.texts.size()) << step.first;
    // This is the end of the batch just sent, not the highest number known: the last step reports
    // 6 although 9 was handed on.
    EXPECT_EQ(last, step.last);
    // With nothing added there is no message to return, so the result is a null message.
    EXPECT_EQ(sent.IsNullLogMsg(), step.added.empty());
    expected.insert(expected.end(), step.added.begin(), step.added.end());
  }
  // Another identity has a stream of its own; an uninitialised connection writes nothing.
  std::uint32_t written = 0;
  std::uint64_t last = 0;
  OrxLogMsg sent;
  const std::vector<orx::protocol::LogRecord> other = {{0, "M", "C", "b1", 1}};
  EXPECT_EQ(
      first.QuickLogBatchSequenced(std::string(16, 'b'), 1, "Shared", other, written, sent, last),
      0);
  expected.push_back("b1");
  CApplication stranger = Client();
  EXPECT_EQ(stranger.QuickLogBatchSequenced(id, 10, "Shared", other, written, sent, last), -2);
  // The previous call left 1 here, so the refused call must have reset it.
  EXPECT_EQ(written, 0u);
  // Neither the late 6, nor the other identity, nor the refused batch starting at 10 moved this
  // number.
  EXPECT_EQ(m_kernel.Sequences().Handed(id), 9u);
  Lib().CloseLogChannel("Shared");
  std::vector<std::string> texts;
  for (const auto& message : Sink("Shared").Messages())
    if (message.module == "M") texts.push_back(message.text);
  EXPECT_EQ(texts, expected);
}

// Files below dir whose names end with extension.
std::vector<std::string> FilesIn(const std::filesystem::path& dir, const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() == extension) files.push_back(entry.path().string());
  }
  return files;
}

// Clients named with the hostile table cannot add report lines or control characters to the
// report; their texts and names reach the channel as sent (up to a NUL, as a C string; names
// cut to the engine's limit), and the server's HTML and XML files stay well-formed.
TEST_F(KernelTest, HostileNamesAndTextsKeepTheReportOneLinePerEvent) {
  WriteConfig(Channel("StdLog") + Channel("Shared") + "[Html]\nLogDestination = HTML\n" +
              "LogDirectory = " + (m_dir / "html").string() + "\n[Xml]\nLogDestination = XML\n" +
              "LogDirectory = " + (m_dir / "xml").string() + "\n");
  const std::vector<HostileInput> rows = LoadHostileInputs();
  // A deque builds the connections in place and does not move them when it grows, and it keeps
  // them connected to the end of the test.
  std::deque<CApplication> clients;
  for (const HostileInput& row : rows) {
    if (!row.UsedAs('c')) continue;
    CApplication& client = clients.emplace_back(m_kernel, "pid 1, uid 2");
    ASSERT_TRUE(client.Initialize(row.value)) << row.name;
    // No channel has such a name. The refusal puts the name into a report line, which is the case
    // under test.
    EXPECT_FALSE(client.OpenLogChannel(row.value)) << row.name;
    EXPECT_TRUE(client.OpenLogChannel("Shared")) << row.name;
  }
  CApplication& writer = clients.front();
  for (const char* channel : {"Shared", "Html", "Xml"}) {
    ASSERT_TRUE(writer.OpenLogChannel(channel) || std::string(channel) == "Shared");
    for (const HostileInput& row : rows) {
      if (row.UsedAs('t')) {
        EXPECT_EQ(writer.QuickLogEx(0, "M", "C", row.value, 1, channel), 0);
      }
      if (row.UsedAs('n')) {
        EXPECT_EQ(writer.QuickLogEx(0, row.value, row.value, "n", 1, channel), 0);
      }
    }
  }
  const std::vector<std::string> lines = m_kernel.ReportLines();
  std::size_t breaks = 0;
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.ends_with("\r\n"));
    // The two allowed control characters are the closing CR and LF. The cast matters where char is
    // signed: bytes from 0x80 up would be negative and count as below 0x20.
    EXPECT_EQ(std::count_if(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              2)
        << line.substr(0, 200);
  }
  const std::string text = m_kernel.ReportText();
  // Counts line feeds over the whole text, so a break smuggled in by a name would make the sum
  // exceed the number of lines.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ++breaks;
  EXPECT_EQ(breaks, lines.size());

  Lib().CloseLogChannel("Shared");
  std::vector<std::string> texts, modules;
  for (const RecordedMessage& message : Sink("Shared").Messages()) {
    // The fixed module "M" marks the text rows and the fixed text "n" marks the name rows.
    if (message.module == "M") texts.push_back(message.text);
    if (message.text == "n") modules.push_back(message.module);
  }
  std::vector<std::string> sentTexts, sentModules;
  for (const HostileInput& row : rows) {
    if (row.UsedAs('t')) sentTexts.push_back(row.CString());
    // The text ends at the NUL first and is then cut to the limit, in the order the expected name
    // needs.
    if (row.UsedAs('n')) sentModules.push_back(row.CString().substr(0, kMaxNameLength));
  }
  EXPECT_EQ(texts, sentTexts);
  EXPECT_EQ(modules, sentModules);
  // The files are closed before the check, since a document without its closing part is not
  // well-formed.
  Lib().CloseLogChannel("Html");
  Lib().CloseLogChannel("Xml");
  const std::vector<std::string> html = FilesIn(m_dir / "html", ".htm");
  const std::vector<std::string> xml = FilesIn(m_dir / "xml", ".xml");
  // Without these two checks an empty file list could pass the markup check with nothing examined.
  ASSERT_FALSE(html.empty());
  ASSERT_FALSE(xml.empty());
  EXPECT_EQ(CheckMarkup("html", html), "");
  EXPECT_EQ(CheckMarkup("xml", xml), "");
}

TEST_F(KernelTest, ClientListNamesEveryConnectionWhileItLasts) {
  CApplication first = Client();
  {
    // The inner block ends this connection, which must then vanish from the list. A connection is
    // listed as "Connection" until Initialize gives it a name.
    CApplication second(m_kernel, "pid 3, uid 4");
    EXPECT_TRUE(second.Initialize("second app"));
    EXPECT_EQ(first.GetClientList(),
              (std::vector<std::string>{"Connection (pid 1, uid 2)",
                                        "Client 'second app' (pid 3, uid 4)"}));
  }
  EXPECT_EQ(first.GetClientList(), std::vector<std::string>{"Connection (pid 1, uid 2)"});
}

TEST_F(KernelTest, CountersWrapToSixteenBitsInTheMembers) {
  CApplication client = Client();
  // Each round counts twice, once for adding and once for removing, which gives 80000.
  for (int i = 0; i < 40000; ++i) {
    ASSERT_TRUE(m_kernel.AddOpenChannel("x"));
    ASSERT_TRUE(m_kernel.RemoveOpenChannel("x"));
  }
  // Removing a channel that is not open returns false and must not count.
  EXPECT_FALSE(m_kernel.RemoveOpenChannel("x"));
  EXPECT_EQ(m_kernel.ChannelListCounter(), 80000u);
  // The kernel counts in 32 bits while the members return 16: 80000 - 65536 = 14464.
  EXPECT_EQ(client.ModifyIndexLogChannelList(), static_cast<std::int16_t>(80000 & 0xFFFF));
  EXPECT_EQ(client.ModifyIndexLogServer(), static_cast<std::int16_t>(80000 & 0xFFFF));
  EXPECT_EQ(client.GetVersionInfoStr(), "2.6.10.0");
}

}  // namespace
