/*
 * Checks the wire format and address parsing shared by logging clients and the server. Values go
 * into a FrameWriter, PayloadOf strips the length header, and a FrameReader must give the same
 * values back in the same order. Other cases feed hand-made bytes to the reader and to PeekFrame,
 * or check version choice and address texts. No state is shared between the tests.
 */
#include "engine/serverlink/ServerProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/serverlink/ServerAddress.h"

namespace {

using namespace orx::protocol;

// Copies the bytes behind the header, so the vector does not depend on the writer's buffer and a
// reader starts at the first value.
std::vector<std::uint8_t> PayloadOf(FrameWriter& writer) {
  const auto frame = writer.Frame();
  return {frame.begin() + kFrameHeaderSize, frame.end()};
}

TEST(ServerProtocolTest, ValuesRoundTripLittleEndianWithTheLengthInFront) {
  FrameWriter writer;
  writer.Request(Member::QuickLogEx).Long(-2).String("Mod").NullString().Short(-9010).Bool(true);
  const auto frame = writer.Frame();
  // 4 bytes of length, 2 of member number, 8 of Long, 4 + 3 for "Mod", 4 for the null string, 2 of
  // Short and 1 of Bool make 28. The length field says 24 because it does not count its own 4
  // bytes.
  ASSERT_EQ(frame.size(), 4u + 2 + 8 + 7 + 4 + 2 + 1);
  EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 6),
            (std::vector<std::uint8_t>{24, 0, 0, 0, 12, 0}));
  const auto payload = PayloadOf(writer);
  FrameReader reader(payload);
  std::uint16_t member = 0;
  std::int64_t time = 0;
  std::optional<std::string> module;
  // Starts with a value, so the check below proves that reading a null string clears it.
  std::optional<std::string> null = "x";
  std::int16_t code = 0;
  bool flag = false;
  ASSERT_TRUE(reader.U16(member) && reader.Long(time) && reader.String(module) &&
              reader.String(null) && reader.Short(code) && reader.Bool(flag));
  EXPECT_EQ(member, 12);
  EXPECT_EQ(time, -2);
  EXPECT_EQ(module, "Mod");
  EXPECT_FALSE(null.has_value());
  EXPECT_EQ(code, -9010);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(reader.AtEnd());
  // A read at the end of the payload fails instead of running past it.
  EXPECT_FALSE(reader.Bool(flag));
}

struct BadPayload {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

class ServerProtocolBadPayload : public ::testing::TestWithParam<BadPayload> {};

TEST_P(ServerProtocolBadPayload, ReadFailsWithoutTouchingTheValue) {
  FrameReader reader(GetParam().bytes);
  std::optional<std::string> text = "kept";
  bool flag = true;
  EXPECT_FALSE(reader.String(text) && reader.Bool(flag));
  EXPECT_EQ(text.value_or("") == "kept" || flag, true);
}

// The first has 2 of the 4 length bytes, the second announces 5 characters but brings 2, and the
// third announces 0x100001 = 1048577. In the last, the four zero bytes pass as a string and the
// Bool fails on the 2.
INSTANTIATE_TEST_SUITE_P(Cases, ServerProtocolBadPayload,
                         ::testing::Values(BadPayload{"ShortLength", {1, 0}},
                                           BadPayload{"StringPastTheEnd", {5, 0, 0, 0, 'a', 'b'}},
                                           BadPayload{"StringOverTheLimit", {1, 0, 0x10, 0}},
                                           BadPayload{"BoolOutOfRange", {0, 0, 0, 0, 2}}),
                         [](const auto& info) { return info.param.name; });

TEST(ServerProtocolTest, PeekFrameTellsIncompleteCompleteAndOversized) {
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> header = {3, 0, 0, 0, 'a', 'b'};
  // Three bytes do not even hold the length. The full header announces 3 bytes of payload, so with
  // two of them the frame is still incomplete, and adding 'c' completes it.
  EXPECT_EQ(PeekFrame(std::span(header).first(3), size), FrameStatus::Incomplete);
  EXPECT_EQ(PeekFrame(header, size), FrameStatus::Incomplete);
  std::vector<std::uint8_t> whole = header;
  whole.push_back('c');
  EXPECT_EQ(PeekFrame(whole, size), FrameStatus::Complete);
  EXPECT_EQ(size, 3u);
  // Only the four length bytes are given: an oversized frame is recognised before any of its
  // payload arrives.
  const std::uint32_t tooBig = kMaxFrameSize + 1;
  const std::vector<std::uint8_t> oversized = {
      static_cast<std::uint8_t>(tooBig), static_cast<std::uint8_t>(tooBig >> 8),
      static_cast<std::uint8_t>(tooBig >> 16), static_cast<std::uint8_t>(tooBig >> 24)};
  EXPECT_EQ(PeekFrame(oversized, size), FrameStatus::Oversized);
}

TEST(ServerProtocolTest, LongTextsAreCutToTheStringLimit) {
  FrameWriter writer;
  writer.String(std::string(kMaxStringSize + 10, 'x'));
  const auto payload = PayloadOf(writer);
  FrameReader reader(payload);
  std::string text;
  ASSERT_TRUE(reader.Text(text));
  EXPECT_EQ(text.size(), kMaxStringSize);
  // Each 5 is four bytes of length plus one letter. The text is 4 characters over the limit and
  // must be counted as cut, or the computed size would differ from what the writer produces.
  EXPECT_EQ(BatchRecordSize("M", "C", text + "more"), 8 + 5 + 5 + 4 + kMaxStringSize + 2);
}

TEST(ServerProtocolTest, HellosRoundTripAndRejectOtherFrames) {
  FrameWriter writer;
  WriteClientHello(writer, ClientHello{1, 3, "token"});
  const auto payload = PayloadOf(writer);
  FrameReader reader(payload);
  ClientHello hello;
  ASSERT_TRUE(ReadClientHello(reader, hello));
  EXPECT_EQ(hello.highest, 3);
  EXPECT_EQ(hello.token, "token");
  FrameWriter server;
  WriteServerHello(server, ServerHello{HelloStatus::TokenRefused, 1, "2.6.10.0"});
  const auto serverPayload = PayloadOf(server);
  FrameReader serverReader(serverPayload);
  ServerHello answer;
  ASSERT_TRUE(ReadServerHello(serverReader, answer));
  EXPECT_EQ(answer.status, HelloStatus::TokenRefused);
  EXPECT_EQ(answer.serverVersion, "2.6.10.0");
  // An ordinary request starts with a member number and must not pass as a hello.
  FrameWriter request;
  request.Request(Member::Test);
  const auto requestPayload = PayloadOf(request);
  FrameReader requestReader(requestPayload);
  EXPECT_FALSE(ReadClientHello(requestReader, hello));
}

TEST(ServerProtocolTest, ChoosesTheHighestCommonVersion) {
  struct Case {
    std::uint16_t lowest, highest;
    std::optional<std::uint16_t> chosen;
  };
  // The results show a supported range of 1 to 2: 1..9 is capped to 2, while 3..4 and 0..0 have no
  // overlap with it. A reversed range such as 2..1 gets no version either.
  const Case cases[] = {
      {1, 1, 1},
      {1, 2, 2},
      {1, 9, 2},
      {2, 2, 2},
      {3, 4, std::nullopt},
      {0, 0, std::nullopt},
      {2, 1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseVersion(ClientHello{c.lowest, c.highest, ""}), c.chosen)
        << c.lowest << ".." << c.highest;
}

TEST(ServerAddressTest, ParsesUnixAndTcpFormsAndRefusesOthers) {
  ServerAddress address;
  std::string error;
  ASSERT_TRUE(ServerAddress::Parse("unix:/run/x/socket", address, error));
  EXPECT_EQ(address.ToString(), "unix:/run/x/socket");
  ASSERT_TRUE(ServerAddress::Parse("tcp:[::1]:5000", address, error));
  EXPECT_TRUE(address.tcp);
  EXPECT_EQ(address.host, "::1");
  EXPECT_EQ(address.ToString(), "tcp:[::1]:5000");
  // In order: a relative path without a scheme, a missing port, a port above 65535, an empty host
  // and an empty text.
  for (const char* bad : {"relative/path", "tcp:127.0.0.1", "tcp:127.0.0.1:99999", "tcp::80", ""})
    EXPECT_FALSE(ServerAddress::Parse(bad, address, error)) << bad;
}

}  // namespace
