/*
 * Checks CCTime, a point in time held as seconds since 1970 UTC and read or written as local
 * calendar fields, together with the difference type CCDeltaTime. Table suites cover formatting,
 * setting from fields and parsing; single tests cover buffers, summer time, partial changes,
 * arithmetic and the default value. Tests that depend on local time first create a ScopedTimeZone,
 * since the same second gives different texts in different zones. Negative seconds stand for an
 * invalid time throughout.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/time/CCTime.h"
#include "support/ScopedTimeZone.h"

namespace {

// 13:05:09 UTC; Berlin is one hour ahead in winter, which gives 14:05:09.
constexpr std::int64_t kMarch7th2012At140509Berlin = 1331125509;

struct FormatCase {
  const char* zone;
  std::int64_t seconds;
  const char* dateTime;
  const char* date;
  const char* underscored;
  const char* time;
};

class CCTimeFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(CCTimeFormat, FormatsAllFourTextsInLocalTime) {
  const FormatCase& c = GetParam();
  // Must exist before the first format call and stay alive through the last, because the expected
  // texts are local to this zone.
  ScopedTimeZone zone(c.zone);
  CCTime time(c.seconds);
  EXPECT_STREQ(time.FormatDateTime(), c.dateTime);
  EXPECT_STREQ(time.FormatDate(), c.date);
  EXPECT_STREQ(time.FormatDateSeparated('_'), c.underscored);
  EXPECT_STREQ(time.FormatTime(), c.time);
}

// Second 0 is 00:00:00 in UTC but 01:00:00 in Berlin. Invalid times keep the layout of each text
// with dashes in place of digits, so the length does not change.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCTimeFormat,
    testing::Values(
        FormatCase{"UTC", 0, "01.01.1970 00:00:00", "19700101", "1970_01_01", "000000"},
        FormatCase{"Europe/Berlin", 0, "01.01.1970 01:00:00", "19700101", "1970_01_01", "010000"},
        FormatCase{"Europe/Berlin", kMarch7th2012At140509Berlin, "07.03.2012 14:05:09", "20120307",
                   "2012_03_07", "140509"},
        // Summer time: two hours ahead of UTC.
        FormatCase{"Europe/Berlin", 1341136800, "01.07.2012 12:00:00", "20120701", "2012_07_01",
                   "120000"},
        // Past the 32-bit limit of January 2038.
        FormatCase{"UTC", 4102444800, "01.01.2100 00:00:00", "21000101", "2100_01_01", "000000"},
        FormatCase{"UTC", -1, "--.--.---- --:--:--", "--------", "----_--_--", "------"},
        FormatCase{"Europe/Berlin", -86400, "--.--.---- --:--:--", "--------", "----_--_--",
                   "------"}));

TEST(CCTime, SeparatorIsWrittenLiterallyAndBuffersAreIndependent) {
  ScopedTimeZone zone("UTC");
  CCTime time(int64_t{1330646400});
  // Kept across the other format calls: the comparison further down fails if they share a buffer
  // with FormatDateTime.
  const char* dateTime = time.FormatDateTime();
  // A percent sign would be taken as a conversion if the separator were pasted into a format
  // string.
  EXPECT_STREQ(time.FormatDateSeparated('%'), "2012%03%02");
  EXPECT_STREQ(time.FormatDateSeparated('-'), "2012-03-02");
  EXPECT_STREQ(time.FormatDate(), "20120302");
  EXPECT_STREQ(dateTime, "02.03.2012 00:00:00");
  // The temporary lives until the end of the full expression, so its text can still be read during
  // the comparison.
  EXPECT_STREQ(CCTime(-5).FormatDateSeparated('.'), "----.--.--");

  CCTime copy = time;
  EXPECT_STREQ(copy.FormatDateSeparated('/'), "2012/03/02");
  EXPECT_STREQ(time.FormatDateSeparated('-'), "2012-03-02");
}

// Input for SetParts in its argument order, with the expected return value and the text shown
// afterwards.
struct PartsCase {
  int day, month, year, hour, minute, second;
  bool ok;
  const char* expected;  // FormatDateTime afterwards; the start value when the call fails
};

class CCTimeSetParts : public testing::TestWithParam<PartsCase> {};

TEST_P(CCTimeSetParts, ConvertsLocalFieldsOrLeavesValueUnchanged) {
  const PartsCase& c = GetParam();
  ScopedTimeZone zone("Europe/Berlin");
  // Starts from a valid time that differs from the successful rows but the first, so an ignored
  // call would show.
  CCTime time(kMarch7th2012At140509Berlin);
  EXPECT_EQ(time.SetParts(c.day, c.month, c.year, c.hour, c.minute, c.second), c.ok);
  EXPECT_STREQ(time.FormatDateTime(), c.expected);
}

// Fields inside their own range may still roll over: 31 February 2012 becomes 2 March, as that
// February has 29 days, and second 61 after 23:59 becomes 00:00:01 of the next day. Day 0 or 32
// and month 0 or 13 are refused instead. The last row returns false yet reads 01:00:00, which is
// second 0 in Berlin.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCTimeSetParts,
    testing::Values(PartsCase{7, 3, 2012, 14, 5, 9, true, "07.03.2012 14:05:09"},
                    PartsCase{31, 2, 2012, 0, 0, 0, true, "02.03.2012 00:00:00"},
                    PartsCase{31, 12, 2012, 23, 59, 61, true, "01.01.2013 00:00:01"},
                    PartsCase{1, 7, 2012, 12, 0, 0, true, "01.07.2012 12:00:00"},
                    PartsCase{1, 1, 2100, 0, 0, 0, true, "01.01.2100 00:00:00"},
                    PartsCase{0, 3, 2012, 0, 0, 0, false, "07.03.2012 14:05:09"},
                    PartsCase{32, 3, 2012, 0, 0, 0, false, "07.03.2012 14:05:09"},
                    PartsCase{1, 13, 2012, 0, 0, 0, false, "07.03.2012 14:05:09"},
                    PartsCase{1, 0, 2012, 0, 0, 0, false, "07.03.2012 14:05:09"},
                    PartsCase{31, 12, 1969, 23, 0, 0, false, "07.03.2012 14:05:09"},
                    // Midnight of 1 January 1970 in Berlin lies before 1970 UTC.
                    PartsCase{1, 1, 1970, 0, 0, 0, false, "01.01.1970 01:00:00"}));

TEST(CCTime, SummerTimeIsDecidedByTheSystem) {
  ScopedTimeZone zone("Europe/Berlin");
  CCTime time(0);
  // No summer time flag is passed. Noon on 1 July must come out as 10:00 UTC, two hours back,
  // while the March time below is one hour back.
  ASSERT_TRUE(time.SetParts(1, 7, 2012, 12, 0, 0));
  EXPECT_EQ(time.Seconds(), 1341136800);
  ASSERT_TRUE(time.SetParts(7, 3, 2012, 14, 5, 9));
  EXPECT_EQ(time.Seconds(), kMarch7th2012At140509Berlin);
}

TEST(CCTime, GetPartsSetDateAndSetTimeOfDay) {
  ScopedTimeZone zone("Europe/Berlin");
  CCTime time(kMarch7th2012At140509Berlin);
  int d, mo, y, h, mi, s;
  ASSERT_TRUE(time.GetParts(d, mo, y, h, mi, s));
  EXPECT_EQ((std::vector<int>{d, mo, y, h, mi, s}), (std::vector<int>{7, 3, 2012, 14, 5, 9}));

  // SetDate keeps the time of day and SetTimeOfDay keeps the date; a refused date leaves both as
  // they were.
  EXPECT_TRUE(time.SetDate(24, 12, 2013));
  EXPECT_STREQ(time.FormatDateTime(), "24.12.2013 14:05:09");
  EXPECT_TRUE(time.SetTimeOfDay(8, 0, 30));
  EXPECT_STREQ(time.FormatDateTime(), "24.12.2013 08:00:30");
  EXPECT_FALSE(time.SetDate(24, 12, 1969));
  EXPECT_STREQ(time.FormatDateTime(), "24.12.2013 08:00:30");

  CCTime invalid(-1);
  EXPECT_FALSE(invalid.GetParts(d, mo, y, h, mi, s));
  // A failed GetParts sets all six outputs to zero, so the values of the earlier call do not
  // linger.
  EXPECT_EQ((std::vector<int>{d, mo, y, h, mi, s}), (std::vector<int>(6, 0)));
  // An invalid time has no date to combine with the new time of day, so the call fails and the
  // value stays -1.
  EXPECT_FALSE(invalid.SetTimeOfDay(8, 0, 0));
  EXPECT_EQ(invalid.Seconds(), -1);
  // SetDate does work on an invalid time and starts at midnight. The test uses 2 January because
  // midnight of 1 January in Berlin is before 1970 UTC.
  EXPECT_TRUE(invalid.SetDate(2, 1, 1970));
  EXPECT_STREQ(invalid.FormatDateTime(), "02.01.1970 00:00:00");
}

struct ParseCase {
  const char* text;
  bool ok;
  std::int64_t
      seconds;  // expected value afterwards (kMarch7th2012At140509Berlin - 1 when unchanged)
};

class CCTimeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CCTimeParse, ReadsSixNumbersOrLeavesValueUnchanged) {
  const ParseCase& c = GetParam();
  ScopedTimeZone zone("Europe/Berlin");
  // One second off the time in the successful rows, so a successful parse can be told from an
  // untouched value.
  CCTime time(kMarch7th2012At140509Berlin - 1);
  // Streaming a null char pointer is undefined, hence the replacement text for the null row.
  EXPECT_EQ(time.Parse(c.text), c.ok) << (c.text ? c.text : "(null)");
  EXPECT_EQ(time.Seconds(), c.seconds);
}

// Has to equal the start value in the test body above.
constexpr std::int64_t kUnchanged = kMarch7th2012At140509Berlin - 1;

// Blanks before a number and text after the last one are accepted, but a blank between a number
// and its dot is not. All six numbers are required. The year 99999999999 does not fit a 32-bit int
// and must fail rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCTimeParse,
    testing::Values(ParseCase{"7.3.2012 14:5:9", true, kMarch7th2012At140509Berlin},
                    ParseCase{"07.03.2012 14:05:09", true, kMarch7th2012At140509Berlin},
                    ParseCase{" 7. 3. 2012   14: 5: 9 and more", true, kMarch7th2012At140509Berlin},
                    ParseCase{"7.3.2012\t14:05:09", true, kMarch7th2012At140509Berlin},
                    ParseCase{"7.3.2012", false, kUnchanged},
                    ParseCase{"7.3.2012 14:05", false, kUnchanged},
                    ParseCase{"7 .3.2012 14:05:09", false, kUnchanged},
                    ParseCase{"7/3/2012 14:05:09", false, kUnchanged},
                    ParseCase{"--.--.---- --:--:--", false, kUnchanged},
                    ParseCase{"32.3.2012 14:05:09", false, kUnchanged},
                    ParseCase{"7.3.99999999999 14:05:09", false, kUnchanged},
                    ParseCase{"", false, kUnchanged}, ParseCase{nullptr, false, kUnchanged}));

TEST(CCTime, ConstructionFromTextAndArithmetic) {
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(CCTime("7.3.2012 14:05:09").Seconds(), kMarch7th2012At140509Berlin);
  // A constructor cannot return false, so unreadable text shows up as an invalid time.
  EXPECT_FALSE(CCTime("--.--.---- --:--:--").IsValid());

  CCTime start(int64_t{1000});
  CCTime later = start + CCDeltaTime(90);
  EXPECT_EQ(later.Seconds(), 1090);
  EXPECT_EQ((later - start).Seconds(), 90);
  EXPECT_EQ((start - later).Seconds(), -90);
  EXPECT_LT(start, later);
  later -= CCDeltaTime(90);
  EXPECT_EQ(later, start);
  // 1000 - 1001 is -1, which already counts as invalid.
  EXPECT_FALSE((start - CCDeltaTime(1001)).IsValid());
  EXPECT_EQ(CCDeltaTime().Seconds(), 0);
  EXPECT_GT(CCDeltaTime(2), CCDeltaTime(1));
}

TEST(CCTime, DefaultIsTheCurrentTime) {
  // Reading the clock before and after gives a range, so the test holds even when the second
  // changes in between.
  const std::int64_t before = std::time(nullptr);
  const CCTime now;
  const std::int64_t after = std::time(nullptr);
  EXPECT_GE(now.Seconds(), before);
  EXPECT_LE(now.Seconds(), after);
}

}  // namespace
