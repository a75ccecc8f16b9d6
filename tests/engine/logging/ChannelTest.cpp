/*
 * Drives log channels through the library facade and checks what their recording sinks received:
 * name announcements, forwarding, filtering and the behaviour after a close. A test writes a
 * configuration through Init, opens channels and logs; it then closes, de-initialises or polls
 * before reading a sink, since the default write period of 3600 holds messages back until close.
 * The engine's own notices carry the module name "LOG": Notices picks them out and AppTexts leaves
 * them out, so the two kinds can be checked apart.
 */
#include "engine/logging/LibraryFixture.h"

namespace {

using ChannelTest = LibraryFixture;

// Pairs hold the level first and the text second, in the order the sink lists them, so callers may
// index the result. Call it only after the channel has written.
std::vector<std::pair<int, std::string>> Notices(const std::string& channel) {
  std::vector<std::pair<int, std::string>> notices;
  for (const RecordedMessage& message : RecordingLogAdapter::Sink(channel).Messages()) {
    if (message.module == "LOG") notices.emplace_back(message.level, message.text);
  }
  return notices;
}

TEST_F(ChannelTest, UnknownNamesAreAnnouncedBeforeTheirFirstMessage) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->QuickLog("Db", "Open", "first", LEVEL_ERROR));
  EXPECT_TRUE(channel->QuickLog("Db", "Open", "second", LEVEL_ERROR));
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  std::vector<RecordedMessage> written = Sink("Ch").Messages();
  // Two notices and two messages: the second QuickLog uses names the channel has already numbered,
  // so it brings no notice of its own.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0].text, "Module 'Db' (1) not registered explicitely.");
  EXPECT_EQ(written[0].logCase, "UNREG MOD");
  EXPECT_EQ(written[0].level, LEVEL_WARNING);
  EXPECT_EQ(written[1].text, "Case 'Open' (3) not registered explicitely.");
  EXPECT_EQ(written[1].logCase, "UNREG CASE");
  EXPECT_EQ(written[2].text, "first");
  EXPECT_EQ(written[2].level, LEVEL_ERROR);
  EXPECT_EQ(written[3].text, "second");
}

TEST_F(ChannelTest, PreRegisteredNamesAreSilentAtOpenAndAnnouncedWhenAddedLater) {
  // The blank entry between A and B takes no number: A is 1 and B is 2, which is why C, added by
  // the later configuration, is expected as 3. The period of 0 lets the test see writes while the
  // channel stays open.
  ASSERT_TRUE(Init(Channel("StdLog") +
                   Channel("Ch", "PreRegisteredModules = A, ,\tB\nPreRegisteredCases = X", "0") +
                   Channel("Other")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  channel->QuickLog("B", "X", "known", LEVEL_INFO);
  // Waiting here before the file changes fixes the order of the two texts compared below.
  ASSERT_TRUE(Sink("Ch").WaitForCount(1, 5000));
  WriteConfig(Channel("StdLog") +
              Channel("Ch", "PreRegisteredModules = A,B,C\nPreRegisteredCases = X", "0") +
              Channel("Other"));
  // Opening a channel makes every open channel take the configuration again.
  ASSERT_NE(Lib().OpenLogChannel("Other"), nullptr);
  ASSERT_TRUE(Sink("Ch").WaitForCount(2, 5000));
  EXPECT_EQ(Sink("Ch").Texts(),
            (std::vector<std::string>{"known", "Module 'C' (3) registered online."}));
  EXPECT_EQ(Sink("Ch").Messages()[1].level, LEVEL_WARNING);
}

TEST_F(ChannelTest, ForwardingReachesTargetsOpenedLaterAndIsNotTransitive) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A", "ForwardTo = B, A, Nowhere") +
                   Channel("B", "ForwardTo = C\nPreRegisteredModules = X") + Channel("C")));
  OrxOutputLogChannel* a = Lib().OpenLogChannel("A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Lib().OpenLogChannel("C"), nullptr);
  ASSERT_NE(Lib().OpenLogChannel("B"), nullptr);
  // B opens after A, so A forwards to it only once the reloaded configuration has reached A's
  // thread; the probe asks until then. Cancel is needed because an unsent message is sent when it
  // goes out of scope, and would turn up in AppTexts.
  ASSERT_TRUE(Eventually([&] {
    OrxLogMsg probe = a->CreateLogMsg("Probe", "Probe", LEVEL_INFO);
    bool forwarded = probe.WillBeLoggedTo("B");
    probe.Cancel();
    return forwarded;
  }));
  OrxLogMsg message = a->CreateLogMsg("Net", "Send", LEVEL_INFO);
  EXPECT_TRUE(message.WillBeLoggedTo("A"));
  EXPECT_FALSE(message.WillBeLoggedTo("C"));
  message << "hello";
  message.Send();
  Lib().Deinitialize();
  EXPECT_EQ(AppTexts("A"), std::vector<std::string>{"hello"});
  EXPECT_EQ(AppTexts("B"), std::vector<std::string>{"hello"});
  EXPECT_TRUE(AppTexts("C").empty());
  // Each channel numbers the names in its own registries.
  auto announced = [](const std::string& channel, const std::string& text) {
    for (const auto& notice : Notices(channel)) {
      if (notice.second == text) return true;
    }
    return false;
  };
  // The probe registered its module name although it was cancelled. In A that makes Probe 1 and
  // Net 2; in B the pre-registered X is 1, Probe 2 and Net 3.
  EXPECT_TRUE(announced("A", "Module 'Net' (2) not registered explicitely."));
  EXPECT_TRUE(announced("B", "Module 'Net' (3) not registered explicitely."));
}

// A forward target nothing opened is named once in the forwarding channel's own log, under a
// case of its own (readers take cases 0 and 1 of "LOG" as name announcements); a target opened
// before anything was written gets no notice.
TEST_F(ChannelTest, UnopenedForwardTargetsAreNoticedOnce) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A", "ForwardTo = Txt, B, Html", "0") +
                   Channel("B") + Channel("Txt") + Channel("Html")));
  OrxOutputLogChannel* a = Lib().OpenLogChannel("A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Lib().OpenLogChannel("B"), nullptr);
  ASSERT_TRUE(Eventually([&] {
    OrxLogMsg probe = a->CreateLogMsg("Probe", "Probe", LEVEL_INFO);
    const bool forwarded = probe.WillBeLoggedTo("B");
    probe.Cancel();
    return forwarded;
  }));
  a->QuickLog("M", "C", "first", LEVEL_INFO);
  // Lets the first batch reach the sink before the second message is logged. Otherwise the two
  // could share one write, and a notice repeated on a later write would go unseen.
  ASSERT_TRUE(Eventually([] { return RecordingLogAdapter::Sink("A").Texts().size() >= 6; }));
  a->QuickLog("M", "C", "second", LEVEL_INFO);
  Lib().Deinitialize();
  const std::string ending =
      "' named in ForwardTo is not open: messages are not forwarded to it. Open it with "
      "OpenLogChannel.";
  std::vector<RecordedMessage> notices;
  for (const RecordedMessage& message : Sink("A").Messages()) {
    if (message.logCase == "FORWARD NOT OPEN") notices.push_back(message);
  }
  // Txt and Html have sections but were never opened, so each gets one notice, in the order of
  // ForwardTo. B stands between them in the list and gets none, and the second message must not
  // add more.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].text, "Log channel 'Txt" + ending);
  EXPECT_EQ(notices[1].text, "Log channel 'Html" + ending);
  EXPECT_EQ(notices[0].module, "LOG");
  EXPECT_EQ(notices[0].level, LEVEL_WARNING);
  EXPECT_EQ(AppTexts("A"), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(AppTexts("B"), (std::vector<std::string>{"first", "second"}));
  bool announced = false;
  for (const auto& notice : Notices("A")) {
    announced = announced || notice.second.starts_with("Case 'FORWARD NOT OPEN' (");
  }
  EXPECT_TRUE(announced);
}

TEST_F(ChannelTest, AddAndRemoveForwardByName) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A") + Channel("B") + Channel("Closed")));
  OrxOutputLogChannel* a = Lib().OpenLogChannel("A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Lib().OpenLogChannel("B"), nullptr);
  ASSERT_NE(Lib().OpenLogChannel("Closed"), nullptr);
  ASSERT_TRUE(Lib().CloseLogChannel("Closed"));
  // AddForward refuses the channel itself, a name without a channel, a closed channel and null,
  // and returns false for a target it already has.
  EXPECT_FALSE(a->AddForward("A"));
  EXPECT_FALSE(a->AddForward("Unknown"));
  EXPECT_FALSE(a->AddForward("Closed"));
  EXPECT_FALSE(a->AddForward(nullptr));
  EXPECT_TRUE(a->AddForward("B"));
  EXPECT_FALSE(a->AddForward("B"));
  a->QuickLog("M", "C", "both", LEVEL_INFO);
  EXPECT_TRUE(a->RemoveForward("B"));
  EXPECT_FALSE(a->RemoveForward("B"));
  a->QuickLog("M", "C", "only A", LEVEL_INFO);
  // With the period at 3600 the writes happen here, after the forward was removed. "both" still
  // reaches B, so the targets are settled when a message is logged, not when it is written.
  Lib().Deinitialize();
  EXPECT_EQ(AppTexts("A"), (std::vector<std::string>{"both", "only A"}));
  EXPECT_EQ(AppTexts("B"), std::vector<std::string>{"both"});
}

TEST_F(ChannelTest, ClosedChannelCreatesNullMessagesAndReportsItsOutput) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  EXPECT_STREQ(channel->GetName(), "Ch");
  EXPECT_STREQ(channel->GetCurrentLogFile(), "record:Ch");
  EXPECT_TRUE(channel->IsOpen());
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  // The pointer stays usable after the close, and sending through it is refused rather than
  // queued.
  EXPECT_FALSE(channel->IsOpen());
  EXPECT_TRUE(channel->CreateLogMsg("M", "C", LEVEL_INFO).IsNullLogMsg());
  EXPECT_FALSE(channel->QuickLog("M", "C", "lost", LEVEL_INFO));
  QuickLog("M", "C", "lost too", LEVEL_INFO, "Ch");
  EXPECT_TRUE(AppTexts("Ch").empty());
}

struct FilterCase {
  const char* lines;
  const char* module;
  const char* logCase;
  bool passes;
};

class ChannelFilter : public LibraryFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ChannelFilter, DecidesByModuleAndCaseName) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("F", GetParam().lines)));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("F");
  ASSERT_NE(channel, nullptr);
  // F has no forward target, so a message its filter rejects has nowhere to go and comes back as a
  // null message. IsNullLogMsg therefore shows the filter's decision directly.
  OrxLogMsg message = channel->CreateLogMsg(GetParam().module, GetParam().logCase, LEVEL_INFO);
  EXPECT_EQ(!message.IsNullLogMsg(), GetParam().passes);
  message.Cancel();
}

// The rows fix these rules: names match with their letter case, empty entries are skipped, and an
// empty list lets everything through. A leading 1 passes modules that are not listed, while 0 or
// false rejects them. The suppress switch turns a list into an exclusion list, and
// UseCreationFilter = false sets the filter aside. Module and case must both pass, as the last row
// shows: Net is listed, but LogCases = false rejects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelFilter,
    ::testing::Values(
        FilterCase{"LogModules = false", "App", "Run", false},
        FilterCase{"LogModules = Net, Db", "Net", "Run", true},
        FilterCase{"LogModules = Net, Db", "Db", "Run", true},
        FilterCase{"LogModules = Net, Db", "App", "Run", false},
        FilterCase{"LogModules = Net, Db\nLogSuppressModules = true", "App", "Run", true},
        FilterCase{"LogModules = Net, Db\nLogSuppressModules = true", "Net", "Run", false},
        FilterCase{"LogModules = net", "Net", "Run", false},
        FilterCase{"LogModules = Net,,Db", "Db", "Run", true},
        FilterCase{"LogModules =", "App", "Run", true},
        FilterCase{"LogModules = 1,Net", "App", "Run", true},
        FilterCase{"LogModules = 0", "App", "Run", false},
        FilterCase{"UseCreationFilter = false\nLogModules = false", "App", "Run", true},
        FilterCase{"LogCases = Open", "App", "Open", true},
        FilterCase{"LogCases = Open", "App", "Close", false},
        FilterCase{"LogCases = Open\nLogSuppressCases = TRUE", "App", "Close", true},
        FilterCase{"LogCases = Open\nLogSuppressCases = true", "App", "Open", false},
        FilterCase{"LogModules = Net\nLogCases = false", "Net", "Open", false}));

TEST_F(ChannelTest, RejectingChannelStillWritesNoticesAndForwards) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Src", "LogModules = Net, Db\nForwardTo = Dst") +
                   Channel("Dst")));
  ASSERT_NE(Lib().OpenLogChannel("Dst"), nullptr);
  OrxOutputLogChannel* source = Lib().OpenLogChannel("Src");
  ASSERT_NE(source, nullptr);
  OrxLogMsg message = source->CreateLogMsg("App", "Run", LEVEL_INFO);
  EXPECT_FALSE(message.WillBeLoggedTo("Src"));
  EXPECT_TRUE(message.WillBeLoggedTo("Dst"));
  message << "forwarded only";
  message.Send();
  Lib().Deinitialize();
  EXPECT_TRUE(AppTexts("Src").empty());
  EXPECT_EQ(AppTexts("Dst"), std::vector<std::string>{"forwarded only"});
  std::vector<std::pair<int, std::string>> notices = Notices("Src");
  // The names in LogModules are numbered first, Net 1 and Db 2, so App becomes 3 although the
  // filter rejects it. The size is a lower bound because notices for other names may follow.
  ASSERT_GE(notices.size(), 3u);
  EXPECT_EQ(notices[0], std::make_pair(1, std::string("Module 'Net' (1) registered online.")));
  EXPECT_EQ(notices[1], std::make_pair(1, std::string("Module 'Db' (2) registered online.")));
  EXPECT_EQ(notices[2],
            std::make_pair(2, std::string("Module 'App' (3) not registered explicitely.")));
}

}  // namespace
