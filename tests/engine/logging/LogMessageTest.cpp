/*
 * Follows single log messages from creation through filling to sending or cancelling, and checks
 * the text the channel records. SetUp opens the channel "Msg" with a long write period, Create
 * makes messages for it, and Written closes the channel to force pending messages out before it
 * returns their texts. A message therefore has to be sent before Written is called.
 */
#include <clocale>
#include <regex>

#include "engine/logging/CCBaseLog.h"

#include "engine/logging/LibraryFixture.h"

namespace {

// Separates the text from the parameters. A message with parameters but no text starts with this
// newline.
const std::string kBlock = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";

class LogMessageTest : public LibraryFixture {
 protected:
  void SetUp() override {
    // Has to run first, because it sets the path Init writes the configuration to. A failed ASSERT
    // here keeps the test body from running, so tests can rely on m_channel.
    LibraryFixture::SetUp();
    ASSERT_TRUE(Init(Channel("StdLog") + Channel("Msg")));
    m_channel = Lib().OpenLogChannel("Msg");
    ASSERT_NE(m_channel, nullptr);
  }

  // Closes the channel, which writes everything pending, and returns the application texts.
  std::vector<std::string> Written() {
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(Lib().CloseLogChannel("Msg"));
    return AppTexts("Msg");
  }

  OrxLogMsg Create() { return m_channel->CreateLogMsg("App", "Run", LEVEL_INFO); }

  OrxOutputLogChannel* m_channel = nullptr;
};

// The flags decide what AddParam also appends to the message text; the parameter block gets "n=5"
// in all four cases.
struct ParamCase {
  bool copyValue;
  bool copyName;
  const char* text;
};

class AddParamFlags : public LogMessageTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(AddParamFlags, CopiesNameAndValueAsAsked) {
  OrxLogMsg message = Create();
  message << "x:";
  // The value's flag comes before the name's, although the text puts the name first.
  EXPECT_TRUE(message.AddParam("n", 5, GetParam().copyValue, GetParam().copyName));
  EXPECT_TRUE(message.Send());
  EXPECT_EQ(Written(), std::vector<std::string>{GetParam().text + kBlock + "n=5"});
}

// The equals sign appears only when both parts are copied: the name alone gives "x:n", the value
// alone "x:5".
INSTANTIATE_TEST_SUITE_P(Flags, AddParamFlags,
                         ::testing::Values(ParamCase{true, true, "x:n=5"},
                                           ParamCase{false, true, "x:n"},
                                           ParamCase{true, false, "x:5"},
                                           ParamCase{false, false, "x:"}));

// Capitals sort before small letters in byte order, so B comes ahead of a. The two values of n, 5
// and 6, are joined to "56".
TEST_F(LogMessageTest, ParameterBlockInByteOrderWithRepeatedNamesConcatenated) {
  OrxLogMsg withParams = Create();
  withParams.AddParam("a", "x");
  withParams.AddParam("B", 2.5);
  withParams.AddParam("n", 5);
  withParams.AddParam("n", 6);
  withParams.AddParam("c", 'z');
  withParams.AddParam("f", 0.1f);
  withParams.Send();
  OrxLogMsg plain = Create();
  plain << "no parameters";
  plain.Send();
  EXPECT_EQ(Written(),
            (std::vector<std::string>{kBlock + "B=2.5, a=x, c=z, f=0.1, n=56", "no parameters"}));
}

TEST_F(LogMessageTest, AppendsFormatNumbersWithSixSignificantDigits) {
  OrxLogMsg message = Create();
  // 3.14159265 is cut to 3.14159 and 123456789.0 becomes 1.23457e+08. The null pointer adds
  // nothing, and its cast picks the string overload.
  message << -42 << ' ' << 3.14159265 << ' ' << 1e-10 << ' ' << 123456789.0 << ' ' << 0.5f << ' '
          << static_cast<const char*>(nullptr) << "end";
  message.Send();
  EXPECT_EQ(Written(), std::vector<std::string>{"-42 3.14159 1e-10 1.23457e+08 0.5 end"});
}

TEST_F(LogMessageTest, AppendsOtherIntegersBoolsAndStandardStrings) {
  const std::vector<int> three(3);
  const std::string text("str");
  OrxLogMsg message = Create();
  // The smallest 64-bit value is written as a difference because 9223372036854775808 does not fit
  // a long long. The view is four characters of a longer string, so its length has to be
  // respected. std::string("a\0b") already ends at the zero and holds just "a".
  message << three.size() << ' ' << -9223372036854775807LL - 1 << ' ' << 18446744073709551615ULL
          << ' ' << -7L << ' ' << 4000000000U << ' ' << true << ' ' << false << ' ' << text << ' '
          << std::string_view("view-and-more").substr(0, 4) << ' ' << std::string("a\0b");
  message.Send();
  EXPECT_EQ(Written(), std::vector<std::string>{"3 -9223372036854775808 18446744073709551615 -7 "
                                                "4000000000 true false str view a"});
}

// An application that works in a locale with a decimal comma still gets the same texts.
TEST_F(LogMessageTest, NumbersIgnoreTheApplicationsLocale) {
  // Copied into a string, because a later setlocale call may overwrite the returned text.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not available (scripts/install-deps generates it)";
  }
  OrxLogMsg message = Create();
  message << 3.5 << ' ' << 0.25f << ' ' << 1234567;
  // Copies the value directly behind the integer 1234567, giving "12345671.23457e+06": the int
  // keeps all its digits, the double is rounded to six.
  message.AddParam("d", 1234567.0, true);
  message.AddParam("f", 2.5f);
  message.Send();
  // Restored before the check, so the locale does not leak into later tests even if the check
  // fails.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(Written(), std::vector<std::string>{"3.5 0.25 12345671.23457e+06" + kBlock +
                                                "d=1.23457e+06, f=2.5"});
}

TEST_F(LogMessageTest, SendAndCancelHappenOnce) {
  OrxLogMsg sent = Create();
  sent << "first";
  EXPECT_TRUE(sent.WillBeLogged());
  EXPECT_TRUE(sent.Send());
  EXPECT_FALSE(sent.Send());
  EXPECT_FALSE(sent.WillBeLogged());
  EXPECT_FALSE(sent.Cancel());
  // Changes made after Send have no effect: the record below still has the text "first" and
  // LEVEL_INFO.
  sent << " changed";
  sent.SetLogLevel(LEVEL_ALARM);

  OrxLogMsg cancelled = Create();
  OrxLogMsg copy = cancelled;
  EXPECT_TRUE(cancelled.Cancel());
  EXPECT_TRUE(cancelled.IsNullLogMsg());
  EXPECT_TRUE(cancelled == OrxLogMsg());
  // Both handles refer to one message. Cancel empties only the handle it is called on, but the
  // message is finished, so Send through the copy is refused.
  EXPECT_FALSE(copy.IsNullLogMsg());
  EXPECT_FALSE(copy.Send());

  std::vector<RecordedMessage> written;
  EXPECT_TRUE(Lib().CloseLogChannel("Msg"));
  // Reads the records directly, as Written returns only texts and the level is checked too.
  for (const RecordedMessage& message : Sink("Msg").Messages()) {
    if (message.module != "LOG") written.push_back(message);
  }
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].text, "first");
  EXPECT_EQ(written[0].level, LEVEL_INFO);
}

TEST_F(LogMessageTest, LevelsCombineUntilSent) {
  OrxLogMsg message = Create();
  message.AddLogLevel(LEVEL_WARNING);
  EXPECT_EQ(message.GetLogLevel(), 3);
  message.SetLogLevel(static_cast<OrxLogLevel>(14));
  // SetLogLevel replaces what AddLogLevel built up: combining 3 with 14 would have given 15.
  EXPECT_EQ(message.GetLogLevel(), 14);
  EXPECT_STREQ(message.GetModule(), "App");
  EXPECT_STREQ(message.GetCase(), "Run");
  EXPECT_STREQ(message.GetLogChannelName(), "");
}

TEST_F(LogMessageTest, NullMessageDoesNothing) {
  OrxLogMsg null;
  EXPECT_TRUE(null.IsNullLogMsg());
  EXPECT_EQ(null.GetLogLevel(), -1);
  null << "text" << 5;
  EXPECT_TRUE(null.AddParam("n", 5, true, true));
  for (const char* text : {null.GetText(), null.GetModule(), null.GetCase(), null.GetTimeAsString(),
                           null.GetLogChannelName()}) {
    EXPECT_STREQ(text, "");
  }
  EXPECT_FALSE(null.WillBeLogged());
  EXPECT_FALSE(null.WillBeLoggedTo("Msg"));
  // A null message reports success for Send and Cancel, unlike one that has already been sent.
  EXPECT_TRUE(null.Send());
  EXPECT_TRUE(null.Cancel());
  EXPECT_TRUE(OrxLogMsg(nullptr) == null);
}

TEST_F(LogMessageTest, LastHandleSendsOnItsWayOut) {
  {
    OrxLogMsg message = Create();
    message << "by scope";
    // Two handles share the message, which is written once, when the last of them goes.
    OrxLogMsg copy = message;
  }
  OrxLogMsg kept = Create();
  kept << "by Create with a channel name";
  // Create with a channel name sends the message the handle still holds. Assignment and Create
  // with a channel object, both below, discard it, so their texts are absent from the expected
  // list.
  kept.Create("App", "Run", LEVEL_INFO, "Msg");
  kept << "dropped by assignment";
  kept = Create();
  kept << "dropped by Create with a channel";
  kept.Create("App", "Run", LEVEL_INFO, *m_channel);
  kept.Cancel();
  EXPECT_EQ(Written(), (std::vector<std::string>{"by scope", "by Create with a channel name"}));
}

TEST_F(LogMessageTest, SendAfterDeinitializeDeliversNothing) {
  OrxLogMsg message = Create();
  message.AddParam("n", 1);
  Lib().Deinitialize();
  EXPECT_FALSE(message.WillBeLogged());
  // The first Send returns true although nothing is delivered; the second returns false because
  // the message is used up.
  EXPECT_TRUE(message.Send());
  EXPECT_FALSE(message.Send());
  EXPECT_STREQ(message.GetText(), "");
}

TEST_F(LogMessageTest, TimeIsCreationTimeInLocalTime) {
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the new TZ; time 0 is midnight on 01.01.1970 only in UTC.
  tzset();
  OrxLogMsg message = Create();
  std::string text = message.GetTimeAsString();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"))) << text;
  message.GetBaseLog()->SetTime(0);
  EXPECT_STREQ(message.GetTimeAsString(), "01.01.1970 00:00:00");
}

TEST_F(LogMessageTest, WillBeLoggedToNamesTheTargetChannels) {
  OrxLogMsg message = Create();
  EXPECT_TRUE(message.WillBeLoggedTo("Msg"));
  EXPECT_FALSE(message.WillBeLoggedTo("StdLog"));
  EXPECT_FALSE(message.WillBeLoggedTo(nullptr));
}

}  // namespace
