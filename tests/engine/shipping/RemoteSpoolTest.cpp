// Every remote destination whose peer is absent when the channel closes: the close returns
// within its bound, reports the spool, and a later library run of the same configuration
// delivers every message once, in order, with its fields, and deletes the spool.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "DatagramReader.h"
#include "ShippingChannel.h"
#include "SilentListener.h"
#include "engine/spool/SpoolRecord.h"
#include "support/ScopedEnvironment.h"

namespace {

enum class Peer { Journal, SyslogLocal, SyslogTcp };

struct RemoteCase {
  const char* name;
  Peer peer;
};

// The "seq" parameters of the messages in what the peer received, in order of arrival (as
// structured data, seq="N", or in the traditional form's braces, seq=N).
std::vector<int> Sequence(const std::string& bytes, Peer peer) {
  const std::regex pattern(peer == Peer::Journal ? "ORX_PARAM_SEQ=([0-9]+)\n" : "seq=\"?([0-9]+)");
  std::vector<int> numbers;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pattern);
       it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[1].str()));
  return numbers;
}

std::vector<std::filesystem::path> Spools(const std::string& stateDir) {
  std::vector<std::filesystem::path> spools;
  const std::filesystem::path directory = std::filesystem::path(stateDir) / "orxlog" / "spool";
  if (!std::filesystem::exists(directory)) return spools;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().extension() == ".spool") spools.push_back(entry.path());
  return spools;
}

class RemoteSpoolTest : public ShippingChannelTest, public testing::WithParamInterface<RemoteCase> {
 protected:
  std::string Keys(int tcpPort) const {
    const std::string path = m_dir / "peer.socket";
    switch (GetParam().peer) {
      case Peer::Journal:
        return "JournalSocket = " + path + "\nRemoteCloseTime = 300\n";
      case Peer::SyslogLocal:
        return "SyslogSocket = " + path + "\nRemoteCloseTime = 300\n";
      case Peer::SyslogTcp:
        break;
    }
    return "SyslogTransport = TCP\nSyslogPort = " + std::to_string(tcpPort) +
           "\nRemoteCloseTime = 300\n";
  }
  const char* Destination() const {
    return GetParam().peer == Peer::Journal ? "JOURNAL" : "SYSLOG";
  }
};

TEST_P(RemoteSpoolTest, AClosedChannelKeepsWhatItCouldNotDeliverForTheNextRun) {
  constexpr int kCount = 30;
  ScopedEnvironment environment;
  const std::string stateDir = m_dir / "state";
  environment.Set("XDG_STATE_HOME", stateDir);
  // An absent peer: no socket at the path; for TCP a collector that answers no connection
  // request, so that every connect waits for its timeout.
  SilentListener collector;
  const std::string keys = Keys(collector.Port());

  OrxOutputLogChannel* channel = Open(Destination(), keys);
  ASSERT_NE(channel, nullptr) << m_error;
  for (int i = 0; i < kCount; ++i) LogNumbered(*channel, i);
  const auto start = std::chrono::steady_clock::now();
  GetOrxLogLib().Deinitialize();
  // Far below the 5 s a single TCP connect may wait outside a close.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  const auto spools = Spools(stateDir);
  ASSERT_EQ(spools.size(), 1u);
  const std::string report = GetOrxLogLib().GetLastErrorDescription();
  EXPECT_EQ(GetOrxLogLib().GetLastErrorCode(), -1210);
  EXPECT_NE(report.find(std::to_string(kCount) +
                        " messages not delivered at close, kept in "
                        "the spool " +
                        spools[0].string()),
            std::string::npos)
      << report;

  // The peer is there for the next run, which sends nothing of its own.
  std::string received;
  if (GetParam().peer == Peer::SyslogTcp) {
    collector.Open();
    ASSERT_NE(Open(Destination(), keys), nullptr) << m_error;
    received = collector.Receive("seq=\"" + std::to_string(kCount - 1) + "\"");
    GetOrxLogLib().Deinitialize();
  } else {
    DatagramReader reader(m_dir / "peer.socket");
    ASSERT_NE(Open(Destination(), keys), nullptr) << m_error;
    GetOrxLogLib().Deinitialize();
    for (const auto& datagram : reader.WaitFor(kCount)) received += datagram.bytes;
  }
  std::vector<int> expected(kCount);
  for (int i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_EQ(Sequence(received, GetParam().peer), expected);
  EXPECT_NE(received.find(Numbered(kCount - 1).who.substr(0, 3)), std::string::npos);
  EXPECT_TRUE(Spools(stateDir).empty());
}

const RemoteCase kCases[] = {
    {"Journal", Peer::Journal},
    {"SyslogLocal", Peer::SyslogLocal},
    {"SyslogTcp", Peer::SyslogTcp},
};

INSTANTIATE_TEST_SUITE_P(EveryRemoteDestination, RemoteSpoolTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A socket that is bound but never read: its queue fills, and the senders wait.
class DeafSocket {
 public:
  explicit DeafSocket(const std::string& path) : m_fd(BindUnixDatagramSocket(path)) {}
  ~DeafSocket() { ::close(m_fd); }
  DeafSocket(const DeafSocket&) = delete;
  DeafSocket& operator=(const DeafSocket&) = delete;

 private:
  int m_fd;
};

// A local collector that takes the first messages and then never reads: the close still returns
// within its bound, and what the socket did not take is in the spool.
TEST(RemoteSpoolDeafPeerTest, ACollectorThatNeverReadsDoesNotHoldTheClose) {
  constexpr int kCount = 5000;
  for (const char* destination : {"JOURNAL", "SYSLOG"}) {
    SCOPED_TRACE(destination);
    TempDir dir;
    ScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", dir / "state");
    const std::string socketPath = dir / "deaf.socket";
    DeafSocket peer(socketPath);
    const std::string config =
        "[StdLog]\nLogDirectory = " + dir / "StdLog" + "\n[Ship]\nLogDestination = " + destination +
        "\nJournalSocket = " + socketPath + "\nSyslogSocket = " + socketPath +
        "\nRemoteCloseTime = 300\nLogWritePeriod = 3600\n" +
        "PreRegisteredModules = M\nPreRegisteredCases = C\n";
    ASSERT_TRUE(GetOrxLogLib().Initialize("Deaf", dir.Write("deaf.kcf", config).c_str()));
    ASSERT_NE(GetOrxLogLib().OpenLogChannel("Ship"), nullptr);
    for (int i = 0; i < kCount; ++i)
      QuickLog("M", "C", ("message " + std::to_string(i)).c_str(), LEVEL_INFO, "Ship");
    const auto start = std::chrono::steady_clock::now();
    GetOrxLogLib().Deinitialize();
    // The close time and one send's wait cut to it; far from the 5 s a send waits otherwise.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    const auto spools = Spools(dir / "state");
    ASSERT_EQ(spools.size(), 1u);
    std::ifstream in(spools[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<SpoolRecord> records;
    std::string error;
    ASSERT_TRUE(orx::spool::ParseSpool(bytes, records, error)) << error;
    // The socket took the first ones; the spool holds the rest, the newest last.
    ASSERT_GT(records.size(), 0u);
    ASSERT_LT(records.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(records.back().text, "message " + std::to_string(kCount - 1));
    EXPECT_EQ(records.front().text,
              "message " + std::to_string(kCount - static_cast<int>(records.size())));
  }
}

// Beyond its size limit the spool keeps what the channel's strategy keeps and a note counts the
// rest: UseStrategyDelOldMsg drops the oldest, the other strategies the newest.
TEST(RemoteSpoolLimitTest, TheStrategyDecidesWhatGoesAndANoteCountsIt) {
  constexpr int kCount = 200;
  for (const bool dropOldest : {true, false}) {
    SCOPED_TRACE(dropOldest);
    TempDir dir;
    ScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", dir / "state");
    const std::string config =
        "[StdLog]\nLogDirectory = " + dir / "StdLog" +
        "\n[Ship]\nLogDestination = SYSLOG\nSyslogSocket = " + dir / "absent" +
        "\nRemoteCloseTime = 0\nRemoteSpoolMaxSizeKB = 4\nLogWritePeriod = 3600\n" +
        (dropOldest ? "UseStrategyDelOldMsg = true\n" : "UseStrategyNothing = true\n");
    ASSERT_TRUE(GetOrxLogLib().Initialize("Limit", dir.Write("limit.kcf", config).c_str()));
    ASSERT_NE(GetOrxLogLib().OpenLogChannel("Ship"), nullptr);
    for (int i = 0; i < kCount; ++i)
      QuickLog("M", "C", ("message " + std::to_string(i) + std::string(80, '.')).c_str(),
               LEVEL_INFO, "Ship");
    GetOrxLogLib().Deinitialize();
    const auto spools = Spools(dir / "state");
    ASSERT_EQ(spools.size(), 1u);
    EXPECT_LE(std::filesystem::file_size(spools[0]), 4096u);
    std::ifstream in(spools[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<SpoolRecord> records;
    std::string error;
    ASSERT_TRUE(orx::spool::ParseSpool(bytes, records, error)) << error;
    ASSERT_GE(records.size(), 2u);
    const SpoolRecord& note = dropOldest ? records.front() : records.back();
    EXPECT_EQ(note.logCase, "DELETED LOGMSGS");
    const int kept = static_cast<int>(records.size()) - 1;
    EXPECT_EQ(note.text, "Number of deleted logmessages: " + std::to_string(kCount - kept) + ".");
    const int first = dropOldest ? kCount - kept : 0;
    for (int i = 0; i < kept; ++i) {
      const SpoolRecord& record = records[static_cast<std::size_t>(dropOldest ? i + 1 : i)];
      EXPECT_EQ(record.text.substr(0, record.text.find('.')),
                "message " + std::to_string(first + i));
    }
  }
}

}  // namespace
