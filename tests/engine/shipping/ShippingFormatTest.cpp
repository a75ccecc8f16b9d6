// The syslog and journal record formats of the shipping outputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "Rfc5424.h"
#include "engine/shipping/JournalFormat.h"
#include "engine/shipping/SyslogFormat.h"
#include "support/ScopedTimeZone.h"

namespace {

// The values hold a quote, a closing bracket and a backslash, the characters structured data must
// escape, and one name holds a blank and an equals sign, which it cannot carry. The map sorts by
// name, so output lists "a b=c", then path, then user.
const std::map<std::string, std::string> kParameters = {
    {"user", "bob \"the\" [admin]"}, {"path", "C:\\tmp\\x]"}, {"a b=c", "v"}};

// The result points at kParameters, which lives for the whole run; a test that wants other
// parameters replaces the pointer with a map that must outlive the formatting call.
ShippedMessage Sample(std::string_view text) {
  ShippedMessage message;
  message.level = 4;
  message.time = 1700000000;
  message.module = "Db";
  message.logCase = "Query \"slow\"]";
  message.text = text;
  message.parameters = &kParameters;
  return message;
}

// The blanks in host and application name are deliberate: a header field ends at a blank, so they
// have to come out as underscores.
SyslogOrigin Origin() {
  return SyslogOrigin{16, "host one", "My App", 42, "Chan"};
}

TEST(SyslogFormat, MessageCarriesHeaderFieldsAndStructuredData) {
  std::string out;
  AppendSyslogMessage(out, Origin(), Sample("it took 3 s"));
  // Facility 16 and level 4, which maps to severity 3, give the priority 16 * 8 + 3 = 131.
  // Searching backwards from position 0 matches only at the start, so 0 means the prefix is there.
  EXPECT_EQ(out.rfind("<131>1 2023-11-14T22:13:20Z host_one My_App 42 - [orx@32473 ", 0), 0) << out;
  const auto parsed = ParseRfc5424(out);
  ASSERT_TRUE(parsed) << out;
  EXPECT_EQ(parsed->Param("orx@32473", "module"), "Db");
  EXPECT_EQ(parsed->Param("orx@32473", "case"), "Query \"slow\"]");
  EXPECT_EQ(parsed->Param("orx@32473", "channel"), "Chan");
  EXPECT_EQ(parsed->Param("orx@32473", "level"), "4");
  EXPECT_EQ(parsed->Param("orxparams@32473", "user"), "bob \"the\" [admin]");
  EXPECT_EQ(parsed->Param("orxparams@32473", "path"), "C:\\tmp\\x]");
  EXPECT_EQ(parsed->Param("orxparams@32473", "a_b_c"), "v");
  EXPECT_EQ(parsed->text, "it took 3 s");
}

// The traditional form: local time with English month names whatever the locale, the tag cleaned,
// and module, case and parameters after the text; a message over the bound is cut at a character
// boundary and marked.
TEST(SyslogFormat, TraditionalMessageAsLocalDaemonsParseIt) {
  // This form prints local time, so the zone is pinned to keep the expected hour the same on every
  // machine.
  ScopedTimeZone zone("UTC");
  std::string out;
  AppendTraditionalSyslogMessage(out, Origin(), Sample("it took 3 s"));
  EXPECT_EQ(out,
            "<131>Nov 14 22:13:20 My_App[42]: [Db/Query \"slow\"]] it took 3 s {a b=c=v, "
            "path=C:\\tmp\\x], user=bob \"the\" [admin]}");

  SyslogOrigin origin = Origin();
  // The eight characters "a[b]:c d" become "a_b__c_d", and 24 of the 40 x follow: the tag stops at
  // 32 characters.
  origin.appName = "a[b]:c d" + std::string(40, 'x');
  std::string accents;
  for (int i = 0; i < 10; ++i) accents += "\xc3\xa9";
  ShippedMessage plain = Sample(accents);
  plain.parameters = nullptr;
  plain.time = 1700000000 - 13 * 86400;  // a day of one digit: padded with a blank
  out.clear();
  AppendTraditionalSyslogMessage(out, origin, plain);
  const std::string head =
      "<131>Nov  1 22:13:20 a_b__c_d" + std::string(24, 'x') + "[42]: [Db/Query";
  EXPECT_EQ(out.rfind(head, 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("] " + accents)) << out;

  // Bound 5 bytes short: the cut falls inside an accent and moves to its start.
  const std::size_t whole = out.size();
  out.clear();
  AppendTraditionalSyslogMessage(out, origin, plain, whole - 5);
  // The marker counts towards the bound. Of the 20 bytes of accents 8 remain, four whole two-byte
  // characters.
  EXPECT_TRUE(out.ends_with("] " + accents.substr(0, 8) + std::string(kSyslogCutMarker))) << out;
  // Backing up to a character start can leave a byte unused, hence at most and not equal.
  EXPECT_LE(out.size(), whole - 5);
}

TEST(SyslogFormat, SeverityFollowsTheMostSevereLevelBit) {
  // Level 3 is bits 1 and 2, and the more severe bit 2 decides: severity 4. Values without a known
  // bit (0, 16) give 5, and so does -1, although all its bits are set.
  const std::pair<std::int16_t, int> cases[] = {{1, 6}, {2, 4},  {3, 4}, {4, 3},  {5, 3},
                                                {8, 2}, {15, 2}, {0, 5}, {16, 5}, {-1, 5}};
  for (const auto& [level, severity] : cases) EXPECT_EQ(SyslogSeverity(level), severity) << level;
}

TEST(SyslogFormat, SdNamesAreSanitisedAndValuesEscaped) {
  // Replacement works byte by byte: the two-byte accent and the tab make three underscores. An
  // empty name still yields "_", and 40 characters are cut to 32.
  const std::pair<std::string, std::string> names[] = {
      {"user", "user"},
      {"a b=c]d\"e", "a_b_c_d_e"},
      {"", "_"},
      {std::string(40, 'n'), std::string(32, 'n')},
      {"caf\xc3\xa9\t", "caf___"},
  };
  for (const auto& [name, expected] : names) EXPECT_EQ(SyslogSdName(name), expected) << name;
  std::string value;
  // An opening bracket stays as it is; only the quote, the backslash and the closing bracket get a
  // backslash.
  AppendSdValue(value, R"(a"b\c]d[e)");
  EXPECT_EQ(value, R"(a\"b\\c\]d[e)");
}

TEST(SyslogFormat, DatagramBoundCutsTextThenParameters) {
  const std::string longText(100000, 'x');
  std::string out;
  AppendSyslogMessage(out, Origin(), Sample(longText), 65000);
  // The text is plain ASCII, so no character boundary costs a byte and the bound is met exactly.
  EXPECT_EQ(out.size(), 65000u);
  auto parsed = ParseRfc5424(out);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Param("orxparams@32473", "user"), "bob \"the\" [admin]");

  // This parameter alone exceeds the bound, so shortening the text cannot help: the whole
  // parameter element goes, while the orx element and the text stay.
  const std::map<std::string, std::string> huge = {{"blob", std::string(70000, 'p')}};
  ShippedMessage message = Sample("short");
  message.parameters = &huge;
  out.clear();
  AppendSyslogMessage(out, Origin(), message, 65000);
  parsed = ParseRfc5424(out);
  ASSERT_TRUE(parsed) << out.substr(0, 200);
  EXPECT_FALSE(parsed->data.contains("orxparams@32473"));
  EXPECT_EQ(parsed->Param("orx@32473", "module"), "Db");
  EXPECT_EQ(parsed->text, "short");
}

TEST(SyslogFormat, TimesAreRfc3339Utc) {
  // The cases cover the epoch, the leap day of a century year and a time beyond 32-bit signed
  // seconds.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "1970-01-01T00:00:00Z"},
                                                        {951825599, "2000-02-29T11:59:59Z"},
                                                        {4102444800, "2100-01-01T00:00:00Z"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Rfc3339Utc(seconds), text);
  ShippedMessage message = Sample("t");
  // A negative time has no timestamp to print; the header then carries the nil value "-".
  message.time = -1;
  std::string out;
  AppendSyslogMessage(out, Origin(), message);
  EXPECT_EQ(out.rfind("<131>1 - host_one", 0), 0) << out;
}

TEST(JournalFormat, FieldsUseTheBinaryFormOnlyForNewlines) {
  std::string out;
  AppendJournalField(out, "MESSAGE", "one line");
  AppendJournalField(out, "MESSAGE", "two\nlines");
  // "two\nlines" is 9 bytes, written as a 64-bit little-endian length. The explicit 8 keeps the
  // zero bytes, at which the literal would otherwise end.
  const std::string expected = std::string("MESSAGE=one line\nMESSAGE\n") +
                               std::string("\x09\0\0\0\0\0\0\0", 8) + "two\nlines\n";
  EXPECT_EQ(out, expected);
}

TEST(JournalFormat, FieldNamesAreSanitised) {
  // The limit of 64 characters includes the prefix: 10 for "ORX_PARAM_" leave 54 of the 80
  // letters.
  const std::pair<std::string, std::string> cases[] = {
      {"user", "ORX_PARAM_USER"},
      {"Mixed-Case.name", "ORX_PARAM_MIXED_CASE_NAME"},
      {"_9x", "ORX_PARAM__9X"},
      {"caf\xc3\xa9", "ORX_PARAM_CAF__"},
      {std::string(80, 'a'), "ORX_PARAM_" + std::string(54, 'A')},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(JournalFieldName("ORX_PARAM_", name), expected) << name;
}

}  // namespace
