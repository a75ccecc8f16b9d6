// SYSLOG over UDP: what the socket refuses is counted as dropped, and a text too long for a
// datagram is cut with a marker.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "DatagramReader.h"
#include "ShippingChannel.h"

namespace {

class SyslogUdpTest : public ShippingChannelTest {
 protected:
  OrxOutputLogChannel* OpenUdp(int port) {
    return Open("SYSLOG", "SyslogTransport = UDP\nSyslogPort = " + std::to_string(port) +
                              "\nPreRegisteredModules = M\nPreRegisteredCases = C\n");
  }
};

TEST_F(SyslogUdpTest, DatagramsTheSocketRefusesAreNotedAsDropped) {
  constexpr int kCount = 100;
  int port = 0;
  {
    DatagramReader closed;  // a port that was free a moment ago and is closed again
    port = closed.Port();
  }
  OrxOutputLogChannel* channel = OpenUdp(port);
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i)
    channel->QuickLog("M", "C", ("m " + std::to_string(i)).c_str(), LEVEL_INFO);
  // Two write periods: the kernel learns that the port is closed and refuses what follows.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  DatagramReader collector(port);
  channel->QuickLog("M", "C", "after", LEVEL_INFO);
  GetOrxLogLib().Deinitialize();
  const auto datagrams = collector.WaitFor(2);
  ASSERT_EQ(datagrams.size(), 2u);
  std::smatch note;
  ASSERT_TRUE(std::regex_search(datagrams[0].bytes, note,
                                std::regex("Number of deleted logmessages: ([0-9]+)\\.$")))
      << datagrams[0].bytes;
  const int noted = std::stoi(note[1].str());
  EXPECT_GT(noted, 0);
  EXPECT_LE(noted, kCount);
  EXPECT_NE(datagrams[1].bytes.find("after"), std::string::npos);
}

TEST_F(SyslogUdpTest, ATextTooLongForADatagramIsCutWithAMarker) {
  DatagramReader collector;
  OrxOutputLogChannel* channel = OpenUdp(collector.Port());
  ASSERT_NE(channel, nullptr) << m_error;
  const std::string text = std::string(69990, 'x') + "\xc3\xa9" + std::string(8, 'y');
  channel->QuickLog("M", "C", text.c_str(), LEVEL_INFO);
  GetOrxLogLib().Deinitialize();
  const auto datagrams = collector.WaitFor(1);
  ASSERT_EQ(datagrams.size(), 1u);
  const std::string& bytes = datagrams[0].bytes;
  EXPECT_LE(bytes.size(), 65000u);
  const std::string marker = " [cut: the text had 70000 bytes]";
  ASSERT_GE(bytes.size(), marker.size());
  EXPECT_EQ(bytes.substr(bytes.size() - marker.size()), marker);
  EXPECT_EQ(bytes[bytes.size() - marker.size() - 1], 'x');
}

}  // namespace
