/*
 * Pins the byte layout of the KLF header and of a KLF record by encoding into a string and
 * comparing the bytes. Layout tests compare with whole literals, while the field tests decode
 * single numbers at fixed offsets. A failure here means that existing readers of the format may no
 * longer understand new files.
 */
#include "engine/store/KlfEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// The header of channel StdLog of application App on computer host, with these names.
std::string HeaderWith(std::vector<std::string> modules, std::vector<std::string> cases) {
  std::string out;
  AppendKlfHeader(out, {.logInfo = "",
                        .computer = "host",
                        .application = "App",
                        .channel = "StdLog",
                        .modules = std::move(modules),
                        .cases = std::move(cases)});
  return out;
}

TEST(KlfEncodingTest, HeaderHasEightLinesEndedByZeroAndLineFeed) {
  // The s suffix keeps the literal's full length; as a plain C string it would end at the first
  // NUL. Each name, the last included, is followed by a tab.
  EXPECT_EQ(HeaderWith({"LOG", "Net"}, {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS"}),
            "[LOG-HEADER]\0\n"
            "LogInfo=\0\n"
            "Computer=host\0\n"
            "Application=App\0\n"
            "LogChannel=StdLog\0\n"
            "Modules=LOG\tNet\t\0\n"
            "Cases=UNREG MOD\tUNREG CASE\tDELETED LOGMSGS\t\0\n"
            "[LOG-DATA]\0\n"s);
}

// Names are free text; in the header they must not break the tab-separated list or the line (a
// CR stays: a header line ends at its NUL).
TEST(KlfEncodingTest, HeaderNamesKeepTheirPlaceWhateverTheyContain) {
  // Tab and line feed each become one space, so the two tabs between the three names remain the
  // only separators and positions in the list still match.
  const std::string out = HeaderWith({"LOG", "Tab\there", "Line\r\nbreak"}, {"a\tb"});
  EXPECT_NE(out.find("Modules=LOG\tTab here\tLine\r break\t\0\n"s), std::string::npos);
  EXPECT_NE(out.find("Cases=a b\t\0\n"s), std::string::npos);
}

TEST(KlfEncodingTest, RecordLayoutIsLittleEndianWithoutPadding) {
  std::string out;
  AppendKlfRecord(
      out, {.level = 6, .time = 0x01020304, .moduleIndex = 2, .caseIndex = 0x0105, .text = "abc"});
  // The literal is split before "abc" because a, b and c are hex digits and would be swallowed by
  // the preceding \x00. The length is 4: three letters and the NUL.
  EXPECT_EQ(out,
            "\x06\x00"
            "\x04\x03\x02\x01"
            "\x02\x00"
            "\x05\x01"
            "\x04\x00"
            "\x00\x00"
            "abc\0"s);
}

struct FieldCase {
  const char* name;
  KlfRecordFields record;
  std::uint16_t level;
  std::uint32_t time;
  std::uint16_t moduleIndex;
  std::uint16_t caseIndex;
};

std::uint16_t UInt16At(const std::string& bytes, std::size_t offset) {
  // The casts to unsigned char prevent sign extension: a byte 0xff would otherwise turn into -1
  // and set all the upper bits.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::uint32_t UInt32At(const std::string& bytes, std::size_t offset) {
  // Widened before the shift, since a 16-bit value promotes to int and a high half such as 0xF486
  // would not fit after shifting.
  return UInt16At(bytes, offset) | static_cast<std::uint32_t>(UInt16At(bytes, offset + 2)) << 16;
}

class KlfRecordFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(KlfRecordFieldTest, ClampsAndMapsFields) {
  const FieldCase& c = GetParam();
  std::string out;
  AppendKlfRecord(out, c.record);
  ASSERT_EQ(out.size(), 15u);
  EXPECT_EQ(UInt16At(out, 0), c.level);
  EXPECT_EQ(UInt32At(out, 2), c.time);
  EXPECT_EQ(UInt16At(out, 6), c.moduleIndex);
  EXPECT_EQ(UInt16At(out, 8), c.caseIndex);
  EXPECT_EQ(UInt16At(out, 10), 1u);
}

// Levels are held within 1 to 15. Index 65535 means unknown, also for rows that set no index, so
// 65534 is the largest usable one.
INSTANTIATE_TEST_SUITE_P(
    Cases, KlfRecordFieldTest,
    testing::Values(
        FieldCase{"LevelZeroBecomesOne",
                  {.level = 0, .time = 5, .moduleIndex = 0, .caseIndex = 1},
                  1,
                  5,
                  0,
                  1},
        FieldCase{"LevelNullMessage", {.level = -1}, 1, 0, 65535, 65535},
        FieldCase{"Level255BecomesFifteen", {.level = 255}, 15, 0, 65535, 65535},
        FieldCase{"TimeAfter2038", {.level = 1, .time = 4102444800}, 1, 4102444800u, 65535, 65535},
        FieldCase{"NegativeTimeIsZero", {.level = 1, .time = -7}, 1, 0, 65535, 65535},
        FieldCase{"IndexTooLargeIsUnknown",
                  {.level = 1, .moduleIndex = 65535, .caseIndex = 70000},
                  1,
                  0,
                  65535,
                  65535},
        FieldCase{"LargestKnownIndex",
                  {.level = 1, .moduleIndex = 65534, .caseIndex = 3},
                  1,
                  0,
                  65534,
                  3}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// The length field has 16 bits and counts the NUL, hence 65534 + 1 = 65535; an uncut 70001 would
// wrap to 4465.
TEST(KlfEncodingTest, LongTextIsCutTo65534Bytes) {
  const std::string text(70000, 'x');
  std::string out;
  AppendKlfRecord(out, {.level = 1, .text = text});
  ASSERT_EQ(out.size(), 14u + 65535u);
  EXPECT_EQ(UInt16At(out, 10), 65535u);
  EXPECT_EQ(out.substr(14, 65534), std::string(65534, 'x'));
  EXPECT_EQ(out.back(), '\0');
}

}  // namespace
