/*
 * Runs three markup escapers over a table of inputs and compares each result byte for byte with
 * the expected text. A row carries the function to call as a pointer, so one test body serves
 * HTML, CDATA and XML values alike, and a new case needs only a new row.
 */
#include "engine/store/MarkupEscape.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct EscapeCase {
  const char* name;
  void (*escape)(std::string&, std::string_view);
  // A std::string, because one case has a NUL byte inside its input, where a C string would end.
  std::string text;
  std::string expected;
};

class MarkupEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(MarkupEscapeTest, Escapes) {
  const EscapeCase& c = GetParam();
  std::string escaped;
  c.escape(escaped, c.text);
  EXPECT_EQ(escaped, c.expected);
}

// Bad input is replaced byte by byte, not once per sequence: the cut-off E2 82 after "ok" gives
// two replacement characters (EF BF BD). In a value, a hyphen directly after another becomes a
// numeric entity, so of the four in "a---b-c" the first and the last stay. The closing lambda
// names the tests, and GoogleTest requires these names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupEscapeTest,
    testing::Values(
        EscapeCase{"HtmlEntities", AppendEscapedHtml, "a<b & \"c\">",
                   "a&lt;b &amp; &quot;c&quot;&gt;"},
        EscapeCase{"HtmlAmpersandOnce", AppendEscapedHtml, "&lt;", "&amp;lt;"},
        EscapeCase{"HtmlReplacesWhatUtf8CannotCarry", AppendEscapedHtml,
                   "x\x01\x1b\a\xFF'\t\xC3\xA4",
                   "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'\t\xC3\xA4"},
        EscapeCase{"CDataEndGuarded", AppendEscapedXmlCData, "a]]>b]]>", "a]]&#62;b]]&#62;"},
        EscapeCase{"CDataKeepsMarkup", AppendEscapedXmlCData, "<a href=\"x\">&</a>",
                   "<a href=\"x\">&</a>"},
        EscapeCase{"CDataKeepsUtf8AndBreaks", AppendEscapedXmlCData,
                   "Gr\xC3\xB6\xC3\x9F"
                   "e\t\r\n\xE2\x82\xAC",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e\t\r\n\xE2\x82\xAC"},
        EscapeCase{"CDataReplacesControls", AppendEscapedXmlCData, "a\x01"s + '\0' + "b\x1F",
                   "a\xEF\xBF\xBD\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD"},
        EscapeCase{
            "CDataReplacesMalformedUtf8", AppendEscapedXmlCData,
            "\xFF\xC3(\xE2\x82\xED\xA0\x80\xC0\xAF",
            "\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"CDataTruncatedSequenceAtEnd", AppendEscapedXmlCData, "ok\xE2\x82",
                   "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"ValueEntities", AppendEscapedXmlValue, "<m a=\"1\" b='2'>&",
                   "&lt;m a=&quot;1&quot; b=&apos;2&apos;&gt;&amp;"},
        EscapeCase{"ValueNoDoubleHyphen", AppendEscapedXmlValue, "/tmp/a---b-c",
                   "/tmp/a-&#45;&#45;b-c"},
        EscapeCase{"ValueReplacesControls", AppendEscapedXmlValue, "m\x02", "m\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

}  // namespace
