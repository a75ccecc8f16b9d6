/*
 * Tests the write loop of CCLogAdapterServer without a network. FakeServerAdapter replaces the
 * transport calls and records what it is given in one process-wide FakeServer, which also tells it
 * when to refuse a connection or break off a batch. The fixture registers the adapter as
 * destination FAKESVR, so a channel configured with that name runs through the library as usual.
 * Tests set the behaviour, log to channel "Ch", then close it or wait for its periodic write and
 * compare what arrived.
 */
#include "engine/serverlink/CCLogAdapterServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogAdapterFactory.h"
#include "engine/logging/LibraryFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// What the fake server received, and how it behaves; shared with the channel's thread.
struct FakeServer {
  // Guards the members below. It is not recursive, so Received() must not be called while holding
  // it.
  std::mutex lock;
  std::vector<std::string> received;  // "module/case/text"
  // Sizes as handed to WriteBatch, noted before anything is written, so a batch that fails halfway
  // counts in full.
  std::vector<std::size_t> batchSizes;
  std::string serverChannel;
  // Counts attempts, failed ones included, but not calls made while already connected.
  int connects = 0;
  bool connectFails = false;
  // The next batch writes this many and then fails (-1: no failure).
  int failAfter = -1;

  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> guard(lock);
    return received;
  }
};

// The one instance outlives each test, which is why SetUp has to reset it.
FakeServer& Server() {
  static FakeServer server;
  return server;
}

// The server adapter's write loop over a transport that records instead of sending.
class FakeServerAdapter : public CCLogAdapterServer {
 public:
  using CCLogAdapterServer::CCLogAdapterServer;

  bool Connect() override {
    std::lock_guard<std::mutex> guard(Server().lock);
    if (m_connected) return true;
    ++Server().connects;
    m_connected = !Server().connectFails;
    return m_connected;
  }
  bool WriteMessage(CCBaseLog& message) override {
    std::lock_guard<std::mutex> guard(Server().lock);
    Record(message);
    return true;
  }

 protected:
  bool WriteUnconfirmed() override { return true; }
  // The failure check comes before the write. With failAfter 4 and ten messages, m0 to m3 are
  // recorded, written is 4 and the call returns false. A batch of four or fewer passes and leaves
  // failAfter set for a later one.
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override {
    std::lock_guard<std::mutex> guard(Server().lock);
    Server().batchSizes.push_back(messages.size());
    written = 0;
    for (CCBaseLog* message : messages) {
      if (Server().failAfter == static_cast<int>(written)) {
        // Cleared so that the failure happens once; the dropped connection makes the next Connect
        // count as a new attempt.
        Server().failAfter = -1;
        m_connected = false;
        return false;
      }
      Record(*message);
      ++written;
    }
    return true;
  }

 private:
  // The caller must hold the server's lock.
  void Record(CCBaseLog& message) {
    Server().serverChannel = ServerChannelName();
    Server().received.push_back(std::string(message.GetModule()) + "/" + message.GetCase() + "/" +
                                message.GetText());
  }
  bool m_connected = false;
};

class ServerAdapterTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    {
      std::lock_guard<std::mutex> guard(Server().lock);
      Server().received.clear();
      Server().batchSizes.clear();
      Server().serverChannel.clear();
      Server().connects = 0;
      Server().connectFails = false;
      Server().failAfter = -1;
    }
    // Has to happen before a test calls Init with a configuration that names FAKESVR.
    CCLogAdapterFactory::Register("FAKESVR", [](const CCLogAdapterArgs& args) {
      return std::make_unique<FakeServerAdapter>(args);
    });
  }
  void TearDown() override {
    // The reverse of SetUp: the library fixture is torn down before the adapter's registration is
    // withdrawn.
    LibraryFixture::TearDown();
    CCLogAdapterFactory::Register("FAKESVR", nullptr);
  }

  // The long default period leaves the writing to the closing of the channel; tests that wait for
  // a periodic write pass "1".
  static std::string ServerChannel(const std::string& name, const std::string& extra,
                                   const std::string& period = "3600") {
    return "[" + name + "]\nLogDestination = FAKESVR\nLogWritePeriod = " + period + "\n" + extra +
           "\n";
  }

  // Sends m<from> up to but not including m<to>; Texts() with the same bounds gives the entries
  // the server should hold.
  static void Send(int from, int to) {
    for (int i = from; i < to; ++i)
      QuickLog("M", "C", ("m" + std::to_string(i)).c_str(), LEVEL_INFO, "Ch");
  }
};

std::vector<std::string> Texts(int from, int to) {
  std::vector<std::string> texts;
  for (int i = from; i < to; ++i) texts.push_back("M/C/m" + std::to_string(i));
  return texts;
}

TEST_F(ServerAdapterTest, RegistrationNoticesStayBehindEverythingElseGoesInOrder) {
  ASSERT_TRUE(Init(Channel("StdLog") + ServerChannel("Ch", "")));
  ASSERT_NE(Lib().OpenLogChannel("Ch"), nullptr);
  Send(0, 3);
  QuickLog("Other", "Case2", "x", LEVEL_INFO, "Ch");
  Lib().CloseLogChannel("Ch");
  std::vector<std::string> expected = Texts(0, 3);
  expected.push_back("Other/Case2/x");
  EXPECT_THAT(Server().Received(), ElementsAreArray(expected));
  // The default server channel is the literal "SectionStr".
  EXPECT_EQ(Server().serverChannel, "SectionStr");
  // The names Other and Case2 first appear between m2 and x, and there the four messages split
  // into two batches.
  EXPECT_THAT(Server().batchSizes, ElementsAre(3, 1));
}

// Five messages meet a buffer of three, so the two oldest, m0 and m1, are dropped. The server gets
// the note with the count 2, then m2 to m4.
TEST_F(ServerAdapterTest, DroppedMessagesNoteGoesFirst) {
  ASSERT_TRUE(
      Init(Channel("StdLog") + ServerChannel("Ch",
                                             "PreRegisteredModules = M\nPreRegisteredCases = C\n"
                                             "LogWriteBufferSize = 3\nUseStrategyDelOldMsg = true\n"
                                             "ServerLogChannelName = Central")));
  // An unreachable server makes the strategy drop: a reachable one is written at the limit.
  const auto setConnectFails = [](bool fails) {
    std::lock_guard<std::mutex> guard(Server().lock);
    Server().connectFails = fails;
  };
  setConnectFails(true);
  ASSERT_NE(Lib().OpenLogChannel("Ch"), nullptr);
  Send(0, 5);
  // Reachable again before the close, so that the final write can deliver the note and the
  // remaining messages.
  setConnectFails(false);
  Lib().CloseLogChannel("Ch");
  std::vector<std::string> expected = {"LOG/DELETED LOGMSGS/Number of deleted logmessages: 2."};
  for (const auto& text : Texts(2, 5)) expected.push_back(text);
  EXPECT_THAT(Server().Received(), ElementsAreArray(expected));
  EXPECT_EQ(Server().serverChannel, "Central");
}

TEST_F(ServerAdapterTest, AFailedBatchKeepsTheRestInOrderForTheNextConnection) {
  ASSERT_TRUE(Init(Channel("StdLog") +
                   ServerChannel("Ch", "PreRegisteredModules = M\nPreRegisteredCases = C", "1")));
  {
    // Set before the channel is opened, so that its thread cannot write a batch without seeing it.
    std::lock_guard<std::mutex> guard(Server().lock);
    Server().failAfter = 4;
  }
  ASSERT_NE(Lib().OpenLogChannel("Ch"), nullptr);
  Send(0, 10);
  // Ten entries mean that the rest of the broken batch has arrived. The next two messages then use
  // the second connection, hence two connects in all.
  ASSERT_TRUE(Eventually([] { return Server().Received().size() >= 10; }));
  Send(10, 12);
  Lib().CloseLogChannel("Ch");
  EXPECT_THAT(Server().Received(), ElementsAreArray(Texts(0, 12)));
  std::lock_guard<std::mutex> guard(Server().lock);
  EXPECT_EQ(Server().connects, 2);
}

TEST_F(ServerAdapterTest, WithoutConnectionEverythingStaysPending) {
  ASSERT_TRUE(Init(Channel("StdLog") +
                   ServerChannel("Ch", "PreRegisteredModules = M\nPreRegisteredCases = C", "1")));
  {
    std::lock_guard<std::mutex> guard(Server().lock);
    Server().connectFails = true;
  }
  ASSERT_NE(Lib().OpenLogChannel("Ch"), nullptr);
  Send(0, 5);
  // A second attempt shows that the channel keeps trying after a refusal, and only then is the
  // empty server worth checking.
  ASSERT_TRUE(Eventually([] {
    std::lock_guard<std::mutex> guard(Server().lock);
    return Server().connects >= 2;
  }));
  EXPECT_TRUE(Server().Received().empty());
  {
    std::lock_guard<std::mutex> guard(Server().lock);
    Server().connectFails = false;
  }
  // The channel is still open here, so the messages arrive through its periodic write and not
  // through closing.
  ASSERT_TRUE(Eventually([] { return Server().Received().size() == 5; }));
  EXPECT_THAT(Server().Received(), ElementsAreArray(Texts(0, 5)));
}

}  // namespace
