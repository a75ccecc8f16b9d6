// The SYSLOG destination against datagram readers and a real rsyslogd.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "DatagramReader.h"
#include "Rfc5424.h"
#include "RsyslogProcess.h"
#include "ShippingChannel.h"
#include "SilentListener.h"
#include "engine/base/CCIndexedStrStreamList.h"
#include "engine/config/CCRegionSet.h"
#include "engine/logging/CCLogObject.h"
#include "engine/logging/PendingLogMsg.h"
#include "engine/platform/ProcessId.h"
#include "engine/shipping/CCLogAdapterSyslog.h"

namespace {

class SyslogAdapterTest : public ShippingChannelTest {
 protected:
  // Checks that messages hold every numbered message from 0 to count - 1 exactly once, each
  // with all of its fields.
  static void ExpectNumbered(const std::vector<std::string>& messages, int count, int facility) {
    std::map<int, int> seen;
    for (const std::string& raw : messages) {
      const auto parsed = ParseRfc5424(raw);
      ASSERT_TRUE(parsed) << raw;
      const auto seq = parsed->Param("orxparams@32473", "seq");
      ASSERT_TRUE(seq) << raw;
      const int i = std::stoi(*seq);
      ++seen[i];
      const Expected expected = Numbered(i);
      EXPECT_EQ(parsed->priority, facility * 8 + expected.severity) << raw;
      EXPECT_EQ(parsed->appName, "Ship_Test");
      EXPECT_EQ(parsed->hostName, "ship_host");
      EXPECT_EQ(parsed->Param("orx@32473", "module"), expected.module) << raw;
      EXPECT_EQ(parsed->Param("orx@32473", "case"), expected.logCase) << raw;
      EXPECT_EQ(parsed->Param("orx@32473", "channel"), "Ship") << raw;
      EXPECT_EQ(parsed->Param("orx@32473", "level"), std::to_string(expected.level)) << raw;
      EXPECT_EQ(parsed->Param("orxparams@32473", "who"), expected.who) << raw;
      EXPECT_EQ(parsed->text, expected.text) << raw;
    }
    EXPECT_EQ(messages.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(seen[i], 1) << "message " << i;
  }
};

// Over the local socket and over UDP every message arrives as one RFC 5424 datagram with all
// fields.
TEST_F(SyslogAdapterTest, DatagramTransportsDeliverEveryField) {
  constexpr int kCount = 40;
  for (const std::string transport : {"LOCAL", "UDP"}) {
    SCOPED_TRACE(transport);
    const std::string path = m_dir / ("log-" + transport);
    auto reader = transport == "UDP" ? std::make_unique<DatagramReader>()
                                     : std::make_unique<DatagramReader>(path);
    OrxOutputLogChannel* channel =
        Open("SYSLOG", "SyslogTransport = " + transport + "\nSyslogSocket = " + path +
                           "\nSyslogPort = " + std::to_string(reader->Port()) +
                           "\nSyslogFacility = 17\nSyslogFormat = RFC5424\n");
    ASSERT_NE(channel, nullptr) << m_error;
    EXPECT_EQ(channel->GetCurrentLogFile(),
              transport == "UDP" ? "udp://127.0.0.1:" + std::to_string(reader->Port()) : path);
    for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
    GetOrxLogLib().Deinitialize();
    std::vector<std::string> messages;
    for (const auto& datagram : reader->WaitFor(kCount)) messages.push_back(datagram.bytes);
    ExpectNumbered(messages, kCount, 17);
  }
}

// Settings that cannot work keep the channel from opening, with the reason.
TEST_F(SyslogAdapterTest, InvalidSettingsRefuseToOpen) {
  const std::pair<const char*, const char*> cases[] = {
      {"SyslogTransport = SCTP", "SyslogTransport 'SCTP' is not LOCAL, UDP or TCP"},
      {"SyslogTransport = TCP\nSyslogPort = 70000", "SyslogPort 70000 is not within 1..65535"},
      {"SyslogFacility = 24", "SyslogFacility 24 is not within 0..23"},
  };
  for (const auto& [keys, reason] : cases) {
    EXPECT_EQ(Open("SYSLOG", std::string(keys) + "\n"), nullptr) << keys;
    EXPECT_NE(m_error.find(reason), std::string::npos) << m_error;
    GetOrxLogLib().Deinitialize();
  }
}

// A collector that never answers the TCP connection request fails the write like a refusing one,
// with the message kept pending; once the collector answers, the next write delivers it.
TEST(SyslogTcpConnectTest, UnansweredConnectFailsTheWriteAndTheMessageWaits) {
  SilentListener collector;
  CCRegionSet regions;
  regions.SetValue("Ship", "SyslogTransport", "TCP");
  regions.SetValue("Ship", "SyslogPort", std::to_string(collector.Port()).c_str());
  CCIndexedStrStreamList modules;
  CCIndexedStrStreamList cases;
  CCLogAdapterSyslog adapter(CCLogAdapterArgs{"Ship", modules, cases, "", regions});
  std::int16_t errorCode = 0;
  std::string errorText;
  ASSERT_TRUE(adapter.Open(errorCode, errorText)) << errorText;
  {
    PendingLogMsg message(*new CCLogObject(CCLogModules(), "Db", "Connect", 1));
    message.Message().AppendText("waited for the collector");
    message.Message().Cancel();  // done, as after Send
    adapter.Pending().PushBack(message.Message());
  }

  adapter.WritePending();
  const std::string address = "tcp://127.0.0.1:" + std::to_string(collector.Port());
  EXPECT_EQ(std::string(adapter.GetErrorText()),
            "Cannot send to syslog " + address + ": timed out");
  EXPECT_EQ(adapter.Pending().Count(), 1u);

  collector.Open();
  adapter.WritePending();
  EXPECT_EQ(adapter.Pending().Count(), 0u) << adapter.GetErrorText();
  EXPECT_NE(collector.Receive("waited for the collector").find("waited for the collector"),
            std::string::npos);
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Waits up to 20 s for the collector to have written at least count messages.
std::vector<std::string> WaitForLines(const std::filesystem::path& path, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<std::string> lines = ReadLines(path);
  while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lines = ReadLines(path);
  }
  return lines;
}

// rsyslogd reading a local socket (as it reads /dev/log) takes every message apart intact.
TEST_F(SyslogAdapterTest, RsyslogReadsTheLocalSocket) {
  if (RsyslogProcess::Program().empty())
    GTEST_SKIP() << "rsyslogd is not installed (scripts/install-deps installs it)";
  constexpr int kCount = 30;
  RsyslogProcess collector(m_dir.Path());
  ASSERT_TRUE(collector.Start()) << "rsyslogd did not create " << collector.LocalSocket();
  OrxOutputLogChannel* channel =
      Open("SYSLOG",
           "SyslogSocket = " + collector.LocalSocket().string() + "\nSyslogFormat = RFC5424\n");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();
  ExpectNumbered(WaitForLines(collector.Received(), kCount), kCount, 1);
}

// By default the local socket gets the traditional form, which rsyslogd configured as it comes
// (imuxsock's own parser, as for /dev/log) takes apart: program name, process id, severity and
// the whole text with module, case and parameters; a message too large for a datagram arrives
// cut, with the marker.
TEST_F(SyslogAdapterTest, StockRsyslogReadsTheTraditionalForm) {
  if (RsyslogProcess::Program().empty())
    GTEST_SKIP() << "rsyslogd is not installed (scripts/install-deps installs it)";
  constexpr int kCount = 20;
  RsyslogProcess collector(m_dir.Path(), true);
  ASSERT_TRUE(collector.Start()) << "rsyslogd did not create " << collector.LocalSocket();
  OrxOutputLogChannel* channel =
      Open("SYSLOG", "SyslogSocket = " + collector.LocalSocket().string() + "\n");
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
  channel->CreateLogMsg("Big", "Large", LEVEL_ERROR) << std::string(70000, 'L');
  GetOrxLogLib().Deinitialize();

  const std::vector<std::string> lines = WaitForLines(collector.Received(), kCount + 1);
  ASSERT_EQ(lines.size(), std::size_t{kCount + 1});
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(lines[i]);
    const auto parsed = ParseRfc5424(lines[i]);
    ASSERT_TRUE(parsed);
    const Expected expected = Numbered(i);
    EXPECT_EQ(parsed->priority, 8 + expected.severity);
    EXPECT_EQ(parsed->appName, "Ship_Test");
    EXPECT_EQ(parsed->procId, std::to_string(orx::platform::CurrentProcessId()));
    // rsyslogd's message of the traditional form keeps the blank after "TAG[PID]:".
    EXPECT_EQ(parsed->text, " [" + expected.module + "/" + expected.logCase + "] " + expected.text +
                                " {seq=" + std::to_string(i) + ", who=" + expected.who + "}");
  }
  const auto big = ParseRfc5424(lines[kCount]);
  ASSERT_TRUE(big) << lines[kCount].substr(0, 200);
  EXPECT_EQ(big->text.rfind(" [Big/Large] LLL", 0), 0u);
  EXPECT_TRUE(big->text.ends_with("L [cut: the text had 70000 bytes]"))
      << big->text.size() << ": " << big->text.substr(big->text.size() - 20);
}

// A real rsyslogd receives every message over TCP with structured data intact, once each, also
// the messages sent while it was being restarted.
TEST_F(SyslogAdapterTest, RsyslogReceivesEveryMessageOnceAcrossARestart) {
  if (RsyslogProcess::Program().empty())
    GTEST_SKIP() << "rsyslogd is not installed (scripts/install-deps installs it)";
  constexpr int kPerPhase = 60;
  const int port = RsyslogProcess::FreePort();
  ASSERT_NE(port, 0);
  RsyslogProcess collector(m_dir.Path(), port);
  ASSERT_TRUE(collector.Start()) << "rsyslogd did not start listening on port " << port;
  OrxOutputLogChannel* channel =
      Open("SYSLOG", "SyslogTransport = TCP\nSyslogPort = " + std::to_string(port) + "\n");
  ASSERT_NE(channel, nullptr) << m_error;

  for (int i = 0; i < kPerPhase; ++i) LogNumbered(*channel, i);
  ASSERT_EQ(WaitForLines(collector.Received(), kPerPhase).size(), std::size_t{kPerPhase});

  // The collector goes away; messages meanwhile wait in the channel.
  collector.Stop();
  for (int i = kPerPhase; i < 2 * kPerPhase; ++i) LogNumbered(*channel, i);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a write period passes

  ASSERT_TRUE(collector.Start()) << "rsyslogd did not restart";
  for (int i = 2 * kPerPhase; i < 3 * kPerPhase; ++i) LogNumbered(*channel, i);
  GetOrxLogLib().Deinitialize();
  ExpectNumbered(WaitForLines(collector.Received(), 3 * kPerPhase), 3 * kPerPhase, 1);
}

}  // namespace
