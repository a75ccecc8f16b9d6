// The NATS destination (the plugin liborxlog-nats.so) against a real nats-server with JetStream.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "NatsServer.h"
#include "engine/platform/ChildProcess.h"
#include "engine/shipping/RsyslogProcess.h"
#include "engine/shipping/ShippingChannel.h"
#include "support/ScopedEnvironment.h"

namespace {

class NatsDestinationTest : public ShippingChannelTest {
 protected:
  void SetUp() override {
    m_environment.Set("ORXLOG_PLUGIN_DIR", ORX_TEST_PLUGIN_DIR);
    if (NatsServer::Program().empty()) GTEST_SKIP() << "nats-server is not installed";
    m_port = RsyslogProcess::FreePort();
    m_server = std::make_unique<NatsServer>(m_dir / "store", m_port);
  }

  // Starts the server with the stream LOGS of every orxlog subject and opens the channel into
  // it; null when either fails (m_error says why for the channel).
  OrxOutputLogChannel* OpenIntoStream(const std::string& more) {
    m_error = "the server or its stream did not start";
    if (!m_server->Start() || !m_server->AddStream("LOGS", "orxlog.>")) return nullptr;
    return Open("NATS", Keys("NatsStream = LOGS\n" + more));
  }

  std::string Keys(const std::string& more) const {
    return "NatsServers = nats://127.0.0.1:1, " + m_server->Url() + "\n" + more;
  }

  // The JSON members of message i, as any JSON reader has to see them.
  static std::vector<std::string> ExpectedMembers(int i) {
    const Expected expected = Numbered(i);
    const std::string module = i % 2 == 0 ? "Db" : R"(Net]\"x\\)";
    return {"\"level\":" + std::to_string(expected.level),
            "\"module\":\"" + module + "\"",
            R"("case":"Case ] \"q\"")",
            "\"text\":\"message " + std::to_string(i) + R"( \"quoted\" ] \\")",
            "\"params\":{\"seq\":\"" + std::to_string(i) + R"(","who":"bob \"b\" [x]\\"})",
            R"("host":"ship host")",
            R"("application":"Ship Test")",
            R"("channel":"Ship")",
            "\"pid\":" + std::to_string(::getpid())};
  }

  ScopedEnvironment m_environment;
  int m_port = 0;
  std::unique_ptr<NatsServer> m_server;
};

// Every message reaches the stream once, in order, as one JSON object with every field, under
// the default subject and an id of the client's identity and the message's number; the first
// server of the list does not answer, so the client fails over to the second.
TEST_F(NatsDestinationTest, EveryMessageArrivesWithItsFields) {
  constexpr int kCount = 40;
  OrxOutputLogChannel* channel = OpenIntoStream("");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();

  const auto messages = m_server->Messages("LOGS");
  ASSERT_EQ(messages.size(), std::size_t{kCount});
  const std::string client = messages[0].id.substr(0, messages[0].id.find('-'));
  EXPECT_EQ(client.size(), 32u);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(messages[i].subject, "orxlog.ship_20host.Ship");
    EXPECT_EQ(messages[i].id, client + "-" + std::to_string(i + 1));
    const std::string& json = messages[i].data;
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    for (const std::string& member : ExpectedMembers(i))
      EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;
    EXPECT_NE(json.find("\"client\":\"" + client + "\",\"seq\":" + std::to_string(i + 1)),
              std::string::npos);
  }
}

// Acknowledgements that do not come in time (the server frozen) make the channel publish again
// under the same ids: the server receives every message more than once and keeps each once.
TEST_F(NatsDestinationTest, ResendAfterLostAcknowledgementIsDeduplicated) {
  constexpr int kCount = 30;
  OrxOutputLogChannel* channel = OpenIntoStream("NatsAckTimeout = 200\nRemoteCloseTime = 20000\n");
  ASSERT_NE(channel, nullptr) << m_error;
  natsSubscription* tap = nullptr;
  ASSERT_EQ(natsConnection_SubscribeSync(&tap, m_server->Client(), "orxlog.>"), NATS_OK);
  ASSERT_EQ(natsConnection_Flush(m_server->Client()), NATS_OK);
  LogNumbered(*channel, 0);
  ASSERT_TRUE(m_server->WaitForMessages("LOGS", 1));

  m_server->Pause();
  for (int i = 1; i < kCount; ++i) LogNumbered(*channel, i);
  // Several acknowledgement timeouts pass while the server reads nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  m_server->Resume();
  // The first message once, every other one at least twice.
  const int resent = 1 + 2 * (kCount - 1);
  int seen = 0;
  for (natsMsg* message = nullptr;
       seen < resent && natsSubscription_NextMsg(&message, tap, 10000) == NATS_OK; ++seen)
    natsMsg_Destroy(message);
  natsSubscription_Destroy(tap);
  GetOrxLogLib().Deinitialize();

  EXPECT_EQ(seen, resent) << "the frozen server's messages were not sent again";
  const auto messages = m_server->Messages("LOGS");
  ASSERT_EQ(messages.size(), std::size_t{kCount});
  std::set<std::string> ids;
  for (const auto& message : messages) ids.insert(message.id);
  EXPECT_EQ(ids.size(), std::size_t{kCount});
}

// No server at open and none at close: the closing channel keeps everything in its spool, and
// the next process delivers it first, under the first process's ids, into a stream the channel
// creates itself.
TEST_F(NatsDestinationTest, NothingIsLostWithoutAServer) {
  constexpr int kCount = 25;
  const std::string keys =
      Keys("NatsStream = MADE\nNatsCreateStream = true\nRemoteCloseTime = 300\n");
  OrxOutputLogChannel* channel = Open("NATS", keys);
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();

  ASSERT_TRUE(m_server->Start());
  channel = Open("NATS", keys);
  ASSERT_NE(channel, nullptr) << m_error;
  LogNumbered(*channel, kCount);
  GetOrxLogLib().Deinitialize();

  const auto messages = m_server->Messages("MADE");
  ASSERT_EQ(messages.size(), std::size_t{kCount + 1});
  const std::string first = messages[0].id.substr(0, messages[0].id.find('-'));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(messages[i].id, first + "-" + std::to_string(i + 1));
    EXPECT_NE(messages[i].data.find("\"text\":\"message " + std::to_string(i) + " "),
              std::string::npos);
  }
  EXPECT_NE(messages[kCount].id.substr(0, 32), first) << "a new process has a new identity";
}

// A server that goes away in the middle and comes back: what was logged meanwhile waits under
// the channel's strategy, and the stream ends up with every message once.
TEST_F(NatsDestinationTest, NothingIsLostWhileTheServerIsAway) {
  constexpr int kPart = 20;
  OrxOutputLogChannel* channel = OpenIntoStream("NatsAckTimeout = 500\nRemoteCloseTime = 20000\n");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kPart; ++i) LogNumbered(*channel, i);
  ASSERT_TRUE(m_server->WaitForMessages("LOGS", kPart));
  m_server->Stop();
  for (int i = kPart; i < 2 * kPart; ++i) LogNumbered(*channel, i);
  // The outage lasts longer than a write period: the channel tries and keeps them.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(m_server->Start());
  for (int i = 2 * kPart; i < 3 * kPart; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();

  const auto messages = m_server->Messages("LOGS");
  std::set<std::string> ids;
  for (const auto& message : messages) ids.insert(message.id);
  EXPECT_EQ(messages.size(), std::size_t{3 * kPart});
  EXPECT_EQ(ids.size(), std::size_t{3 * kPart});
  const std::string client = messages[0].id.substr(0, 32);
  for (int i = 1; i <= 3 * kPart; ++i)
    EXPECT_EQ(ids.count(client + "-" + std::to_string(i)), 1u) << i;
}

// orxlogcat reads the stream back: every message object as it is (jsonl), the text layout with
// the filters and --since, a message that is not such an object reported and skipped; its
// consumer is gone afterwards.
TEST_F(NatsDestinationTest, OrxlogcatReadsTheStream) {
  constexpr int kCount = 10;
  OrxOutputLogChannel* channel = OpenIntoStream("");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount / 2; ++i) LogNumbered(*channel, i);
  ASSERT_TRUE(m_server->WaitForMessages("LOGS", kCount / 2));
  const char hostile[] = "{\"text\":\"\xff\x1b[2J\"}";
  ASSERT_EQ(natsConnection_PublishString(m_server->Client(), "orxlog.x", hostile), NATS_OK);
  ASSERT_TRUE(m_server->WaitForMessages("LOGS", kCount / 2 + 1));
  for (int i = kCount / 2; i < kCount; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();
  const auto stored = m_server->Messages("LOGS");
  ASSERT_EQ(stored.size(), std::size_t{kCount + 1});

  const std::string url = "nats://127.0.0.1:" + std::to_string(m_port) + "/LOGS";
  const auto run = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ORX_TEST_ORXLOGCAT);
    return orx::platform::RunChildProcess(arguments, {}, "", 30000);
  };
  const auto all = run({"--format", "jsonl", url});
  EXPECT_EQ(all.exitStatus, 6) << all.output;
  std::string expected;
  for (const auto& message : stored)
    if (message.subject != "orxlog.x") expected += message.data + "\n";
  const std::string report = "LOGS message " + std::to_string(kCount / 2 + 1) + ": ";
  EXPECT_NE(all.output.find(report + "bytes that are not UTF-8"), std::string::npos) << all.output;
  EXPECT_EQ(all.output.substr(0, all.output.find("orxlogcat:")) +
                all.output.substr(all.output.find('\n', all.output.find("orxlogcat:")) + 1),
            expected);

  const auto errors = run({"--module", "Db", "--level", "E", url});
  std::string lines;
  for (int i = 0; i < kCount; ++i) {
    const Expected message = Numbered(i);
    if (message.module == "Db" && (message.level & 4) != 0)
      lines += "\t" + message.module + "\t" + message.logCase + "\t" + message.text + "\n";
  }
  std::string printed;
  for (std::size_t at = 0; at < errors.output.size();) {
    const std::size_t end = errors.output.find('\n', at);
    const std::string line = errors.output.substr(at, end - at);
    if (line.rfind("orxlogcat:", 0) != 0) {
      std::size_t field = line.find('\t');
      field = line.find('\t', field + 1);  // after the level letters and the time
      printed += line.substr(field) + "\n";
    }
    at = end + 1;
  }
  EXPECT_EQ(printed, lines);
  EXPECT_FALSE(lines.empty());

  const auto later = run({"--since", "2100-01-01", url});
  EXPECT_EQ(later.exitStatus, 0) << later.output;
  EXPECT_EQ(later.output, "");

  EXPECT_EQ(m_server->Consumers("LOGS"), 0);
}

// orxlogcat --follow prints what the stream holds, then what arrives, until interrupted; its
// consumer goes with it.
TEST_F(NatsDestinationTest, OrxlogcatFollowsTheStream) {
  OrxOutputLogChannel* channel = OpenIntoStream("");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < 3; ++i) LogNumbered(*channel, i);
  ASSERT_TRUE(m_server->WaitForMessages("LOGS", 3));

  const std::string output = m_dir / "follow.out";
  const std::string url = "nats://127.0.0.1:" + std::to_string(m_port) + "/LOGS";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0600);
  const char* argv[] = {ORX_TEST_ORXLOGCAT, "--follow", "--format", "jsonl", url.c_str(), nullptr};
  pid_t follower = -1;
  ASSERT_EQ(
      posix_spawn(&follower, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ),
      0);
  posix_spawn_file_actions_destroy(&actions);
  const auto waitForLines = [&output](int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(output);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      if (std::count(text.begin(), text.end(), '\n') >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  EXPECT_TRUE(waitForLines(3));
  EXPECT_EQ(m_server->Consumers("LOGS"), 1);
  for (int i = 3; i < 6; ++i) LogNumbered(*channel, i);
  EXPECT_TRUE(waitForLines(6));
  ::kill(follower, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(follower, &status, 0), follower);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(m_server->Consumers("LOGS"), 0);
  const auto stored = m_server->Messages("LOGS");
  std::string expected;
  for (const auto& message : stored) expected += message.data + "\n";
  std::ifstream in(output);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            expected);
}

// Settings that cannot work keep the channel closed with a reason naming what is wrong.
TEST_F(NatsDestinationTest, ChannelDoesNotOpenWithoutWhatItNeeds) {
  const std::string missing = m_dir / "no-plugins";
  const struct {
    const char* pluginDir;
    std::string keys;
    std::vector<std::string> reason;
  } cases[] = {
      {missing.c_str(), "", {missing + "/liborxlog-nats.so", "ORXLOG_PLUGIN_DIR"}},
      {ORX_TEST_PLUGIN_DIR, "NatsTokenFile = " + m_dir / "absent.token\n", {"NatsTokenFile"}},
      {ORX_TEST_PLUGIN_DIR, "NatsSubject = logs.*\n", {"NatsSubject"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.keys);
    ScopedEnvironment environment;
    environment.Set("ORXLOG_PLUGIN_DIR", test.pluginDir);
    EXPECT_EQ(Open("NATS", Keys(test.keys)), nullptr);
    for (const std::string& part : test.reason)
      EXPECT_NE(m_error.find(part), std::string::npos) << m_error;
    GetOrxLogLib().Deinitialize();
  }
}

}  // namespace
