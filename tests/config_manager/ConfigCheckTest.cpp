/*
 * Tests how a log configuration is tried out in the engine through a separate worker program, and
 * how values that the engine takes otherwise than written are noted. The tests build a
 * configuration in memory or open one from a file, pass it to CheckConfiguration with the path of
 * a worker, and examine the report: one entry per checked channel, the notes, and a failure text
 * when the worker cannot start. LintConfiguration is called directly where only the notes matter.
 * Channel entries are read by index, so the order in which they are reported matters here.
 */
#include "config_manager/core/ConfigCheck.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>

#include "config_manager/core/CConfigFile.h"
#include "engine/serverlink/ServerProtocol.h"
#include "support/TempDir.h"

namespace {

// Collects the path of every entry below the root, directories included. Only paths are kept, so
// two snapshots that compare equal mean that nothing was added, removed or renamed between them.
std::set<std::string> TreeOf(const std::string& root) {
  std::set<std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    tree.insert(entry.path().string());
  return tree;
}

// A log server that answers the first exchange and counts every frame a client sends until it
// closes the connection.
class GreetingServer {
 public:
  // Binds and listens before the thread starts, so a client may connect as soon as the constructor
  // returns; the backlog holds it until Serve accepts. A failure throws here, before a thread
  // exists.
  explicit GreetingServer(const std::string& path) {
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the field, and the zeroed structure supplies the
    // terminator.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 4) != 0)
      throw std::runtime_error("cannot listen on " + path);
    // Started last, because Serve uses m_listener. Frames() takes the result out of this future,
    // so it blocks until Serve returns and can be called only once per server.
    m_frames = std::async(std::launch::async, [this] { return Serve(); });
  }
  ~GreetingServer() { close(m_listener); }
  // Frames received on the first connection; -1 when nobody connected within the wait.
  int Frames() { return m_frames.get(); }

 private:
  // Runs on the server's own thread: waits up to 30 seconds for one client, then reads until that
  // client closes or a read fails. The wait is bounded so that a check which does not connect ends
  // in -1 instead of a hang.
  int Serve() {
    pollfd waiting{m_listener, POLLIN, 0};
    if (poll(&waiting, 1, 30000) != 1) return -1;
    const int client = accept(m_listener, nullptr, nullptr);
    std::vector<std::uint8_t> buffer;
    int frames = 0;
    for (;;) {
      std::uint8_t chunk[4096];
      const ssize_t got = read(client, chunk, sizeof(chunk));
      if (got <= 0) break;
      // A stream socket keeps no frame boundaries: one read may bring half a frame or several.
      // Bytes are gathered here, and the loop below takes out whole frames while there are any.
      buffer.insert(buffer.end(), chunk, chunk + got);
      std::uint32_t size = 0;
      while (orx::protocol::PeekFrame(buffer, size) == orx::protocol::FrameStatus::Complete) {
        // A frame is four leading bytes plus `size` bytes of content, so a frame with size 10
        // removes 14 bytes and leaves the start of the next one at the front of the buffer.
        buffer.erase(buffer.begin(), buffer.begin() + 4 + size);
        // Frames after the first are counted but get no answer, so the count reveals a client that
        // goes on after the first exchange.
        if (++frames > 1) continue;
        orx::protocol::FrameWriter answer;
        orx::protocol::WriteServerHello(answer, {});
        const auto bytes = answer.Frame();
        if (write(client, bytes.data(), bytes.size()) < 0) break;
      }
    }
    close(client);
    return frames;
  }

  int m_listener = -1;
  std::future<int> m_frames;
};

// The check never writes, prunes or connects anywhere real: the channels' real directories are
// only examined and the log server is only greeted.
TEST(ConfigCheck, LeavesRealDirectoriesAndTheLogServerUntouched) {
  TempDir real;
  real.Write("afile", "not a directory");
  // An old run in the real log directory. Together with LogMaxOldRunsToSave = 0 below, it would
  // show up as missing from the second snapshot if the check pruned old runs.
  std::filesystem::create_directories(real / "Log/LOG_2024_03_01/RUN20240301100000");
  real.Write("Log/LOG_2024_03_01/RUN20240301100000/20240301100000.klf", "old run");
  GreetingServer server(real / "server.socket");
  setenv("ORXLOGSERVER_ADDRESS", ("unix:" + real / "server.socket").c_str(), 1);
  CConfigFile document;
  document.StoreValue("StdLog", "LogDirectory", real / "Log");
  document.StoreValue("StdLog", "LogMaxOldRunsToSave", "0");
  document.AddChannel("Fresh");
  document.StoreValue("Fresh", "LogDirectory", real / "missing/deeper");
  document.AddChannel("Blocked");
  document.StoreValue("Blocked", "LogDirectory", real / "afile/sub");
  document.AddChannel("Remote");
  document.StoreValue("Remote", "LogDestination", "SVRCOM");
  // Taken after the fixtures and the server's socket exist, so both snapshots contain them and any
  // difference comes from the check.
  const std::set<std::string> before = TreeOf(real.Path());

  const CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  unsetenv("ORXLOGSERVER_ADDRESS");
  EXPECT_EQ(TreeOf(real.Path()), before);
  // Waits for the client to close its connection. A result of 1 means that just the greeting was
  // sent, and -1 that no client came.
  EXPECT_EQ(server.Frames(), 1) << "only the first exchange";
  // StdLog is already present in a new document, so the three added channels make four. The
  // assertion stops the test before the indexed reads below.
  ASSERT_EQ(report.channels.size(), 4u) << report.Text();
  EXPECT_TRUE(report.channels[0].opens) << report.Text();
  // The directory 'missing/deeper' does not exist and still counts as one that opens; the tree
  // comparison above shows that the check did not create it.
  EXPECT_TRUE(report.channels[1].opens) << report.Text();
  EXPECT_FALSE(report.channels[2].opens);
  // The search text starts at 'afile' because the part of the path before it is a temporary
  // directory that differs from run to run.
  EXPECT_NE(report.channels[2].error.find("afile' is not a directory"), std::string::npos)
      << report.Text();
  EXPECT_TRUE(report.channels[3].opens) << report.Text();
  EXPECT_EQ(report.channels[3].note, "the log server answered its first exchange");
}

// Stores settings the way the editor does, through LoadChannelSettings and StoreChannelSettings,
// and checks that the engine opens the result. The forward note is expected even though StdLog
// exists, and a note alone does not keep a report from passing.
TEST(ConfigCheck, EditorWrittenChannelsAndTheDemoOpenInTheEngine) {
  CConfigFile document;
  document.AddChannel("Db");
  ChannelSettings settings = document.LoadChannelSettings("Db");
  settings.outputType = OutputType::HTML;
  settings.preRegisteredModules = {"Net"};
  settings.forwardTo = {"StdLog"};
  document.StoreChannelSettings("Db", settings);
  CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_TRUE(report.Passed()) << report.Text();
  ASSERT_EQ(report.channels.size(), 2u);
  EXPECT_EQ(report.channels[1].channel, "Db");
  EXPECT_EQ(report.notes, std::vector<std::string>{"forward targets receive messages only while "
                                                   "the application has opened them"})
      << report.Text();

  std::string error;
  ASSERT_TRUE(document.Open(ORX_DEMO_CONFIG, error)) << error;
  report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_TRUE(report.Passed()) << report.Text();
  // Every channel but "LoggingApplication", the engine's own section.
  EXPECT_EQ(report.channels.size(), document.ChannelNames().size() - 1);
}

// Errors and notes are separate: StdLog collects three notes and still opens, while Bad fails on
// its destination. The Application section yields neither a channel entry nor a note, hence two
// channels.
TEST(ConfigCheck, ReportsChannelsThatFailAndKeysTheEngineReadsDifferently) {
  CConfigFile document;
  document.AddChannel("Bad");
  document.StoreValue("Bad", "LogDestination", "PAPER");
  document.StoreValue("StdLog", "LogMaxFiles", "99999999999");
  document.StoreValue("StdLog", "LogWritePeriod", "soon");
  document.StoreValue("StdLog", "LogMaxFiels", "3");
  document.StoreValue("Application", "Anything", "kept for other programs");
  const CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_FALSE(report.Passed());
  ASSERT_EQ(report.channels.size(), 2u);
  EXPECT_TRUE(report.channels[0].opens);
  EXPECT_FALSE(report.channels[1].opens);
  EXPECT_FALSE(report.channels[1].error.empty());
  EXPECT_EQ(report.notes, (std::vector<std::string>{
                              "[StdLog] LogMaxFiles = 99999999999 is clamped to 2147483647",
                              "[StdLog] LogWritePeriod = soon is not an integer; the engine uses 1",
                              "[StdLog] LogMaxFiels: unknown key, the engine ignores it"}));
  EXPECT_NE(report.Text().find("channel 'Bad': does not open: " + report.channels[1].error),
            std::string::npos);
}

// Values and names the engine reads otherwise than a reader of the file would expect.
TEST(ConfigCheck, NotesWhatTheEngineReadsDifferently) {
  // Works on a bare CCRegionSet without the file's text, so the notes carry no line numbers. The
  // values with no expected note matter too: 0 for LogMaxFiles, and 1 for the true-or-false key
  // UseCreationFilter.
  CCRegionSet config;
  config.SetValue("StdLog", "LogMaxFileSizeKB", "10MB");
  config.SetValue("StdLog", "LogMaxFiles", "0");  // documented: keep every file
  config.SetValue("StdLog", "LogFileAutoSwitch", "yes");
  config.SetValue("StdLog", "ForwardTo", "Audit, Gone");
  config.SetValue("Audit", "UseCreationFilter", "1");
  config.SetValue("Stdconfig", "ConfigReloadPeriod", "5");
  config.SetValue("LoggingApplication", "ApplicationName", "app");
  EXPECT_EQ(LintConfiguration(config),
            (std::vector<std::string>{
                "[StdLog] LogMaxFileSizeKB = 10MB is read as 10",
                "[StdLog] LogFileAutoSwitch = yes is not true, false or an integer; the engine "
                "uses true",
                "[Stdconfig] ConfigReloadPeriod: unknown key, the engine ignores it",
                "[Stdconfig] differs from 'StdConfig' only in letter case; the engine takes them "
                "as different sections",
                "[StdLog] ForwardTo names 'Gone', which has no section",
                "forward targets receive messages only while the application has opened them"}));
  // The engine's own section is no channel to open.
  const CheckReport report = CheckConfiguration(config, ORX_CHECK_WORKER);
  // Stdconfig is in the list because names are compared with their letter case: it is not the
  // engine's StdConfig, so it is checked like any other channel.
  std::vector<std::string> checked;
  for (const ChannelCheck& channel : report.channels) checked.push_back(channel.channel);
  EXPECT_EQ(checked, (std::vector<std::string>{"StdLog", "Audit", "Stdconfig"})) << report.Text();
}

// With the file's lines, notes say where, and a value cut at an apostrophe and a byte-order mark
// are noted.
TEST(ConfigCheck, NotesCarryLineNumbersOfTheFile) {
  TempDir dir;
  CConfigFile document;
  std::string error;
  ASSERT_TRUE(document.Open(dir.Write("lines.kcf",
                                      "\xEF\xBB\xBF' comment\n[StdLog]\nLogMaxFiles = 10MB\n"
                                      "LogDirectory = /srv/o'brien\nLogWritePeriod = 2 ' s\n"
                                      "[Stdlog]\nColour = blue\n"),
                            error))
      << error;
  EXPECT_EQ(LintConfiguration(document.Configuration(), &document.Text()),
            (std::vector<std::string>{
                "line 1: the file starts with a UTF-8 byte-order mark, which the engine skips",
                "line 3: [StdLog] LogMaxFiles = 10MB is read as 10",
                "line 7: [Stdlog] Colour: unknown key, the engine ignores it",
                "line 6: [Stdlog] differs from 'StdLog' only in letter case; the engine takes "
                "them as different sections",
                "line 4: the engine reads the value as '/srv/o': an apostrophe ends it"}));
}

// When the library cannot initialise, every channel fails for that one reason, given once.
TEST(ConfigCheck, OneReasonForEveryChannelIsGivenOnce) {
  CConfigFile document;
  document.StoreValue("StdLog", "LogDestination", "PAPER");
  document.AddChannel("A");
  document.AddChannel("B");
  const CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  ASSERT_EQ(report.channels.size(), 3u) << report.Text();
  const std::string reason = report.channels[0].error;
  // An empty reason would make the comparison below meaningless, because an empty string is found
  // at both ends of the text.
  ASSERT_FALSE(reason.empty());
  const std::string text = report.Text();
  // A repeated reason would make rfind stop at a later place than find, so equal positions rule
  // out a second copy.
  EXPECT_EQ(text.find(reason), text.rfind(reason)) << text;
  EXPECT_NE(text.find("channel 'B': does not open, for the reason given for 'StdLog'"),
            std::string::npos)
      << text;
}

// A worker that cannot be started is reported in `failure`, apart from the channels' own errors,
// and makes Passed() false by itself.
TEST(ConfigCheck, AMissingWorkerFailsTheCheck) {
  CConfigFile document;
  const CheckReport report = CheckConfiguration(document.Configuration(), "/nonexistent/worker");
  EXPECT_FALSE(report.Passed());
  EXPECT_NE(report.failure.find("cannot start /nonexistent/worker"), std::string::npos);
}

}  // namespace
