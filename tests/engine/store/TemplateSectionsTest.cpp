/*
 * Checks how a template text is split into a header, a body and a footer. The first suite runs a
 * table of small texts through CutAtMarkerLine, which returns the part before a marker's line and
 * shortens the text in place. The later tests give ParseLineTemplate and ParseHtmlTemplate the
 * built-in templates and short hand-made ones. Line breaks are spelled out in the expected strings
 * because the two parsers treat the breaks around a marker differently.
 */
#include "engine/store/BuiltinTemplates.h"
#include "engine/store/TemplateSections.h"

#include <gtest/gtest.h>

namespace {

struct CutCase {
  const char* name;
  std::string text;
  std::string marker;
  // True removes the marker's whole line, other words on it included; false leaves that line at
  // the start of the rest.
  bool drop;
  // The break before the marker's line ends up in neither part: in KeepCrLf the cut is "a" and the
  // rest starts at "x".
  std::string cut;
  std::string rest;
};

class CutAtMarkerLineTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutAtMarkerLineTest, CutsWholeLines) {
  const CutCase& c = GetParam();
  // CutAtMarkerLine changes its argument and the parameter is const, so the call works on a copy.
  std::string text = c.text;
  EXPECT_EQ(CutAtMarkerLine(text, c.marker, c.drop), c.cut);
  EXPECT_EQ(text, c.rest);
}

// An empty cut can mean a missing marker or a marker on the first line. The rest tells them apart:
// it is unchanged in the first case and shortened in the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutAtMarkerLineTest,
    testing::Values(
        CutCase{"MissingMarker", "a\r\nb\r\n", "[$X$]", true, "", "a\r\nb\r\n"},
        CutCase{"DropCrLf", "a\r\nb\r\nx [$X$] y\r\nc\r\n", "[$X$]", true, "a\r\nb", "c\r\n"},
        CutCase{"KeepCrLf", "a\r\nx [$X$] y\r\nc\r\n", "[$X$]", false, "a", "x [$X$] y\r\nc\r\n"},
        CutCase{"LoneLineFeeds", "a\nb\n[$X$]\nc", "[$X$]", true, "a\nb", "c"},
        CutCase{"MarkerOnFirstLine", "[$X$]\r\nc\r\n", "[$X$]", true, "", "c\r\n"},
        CutCase{"MarkerOnLastLineWithoutBreak", "a\r\n[$X$]", "[$X$]", true, "a", ""},
        CutCase{"FirstOccurrenceCounts", "a\r\n[$X$]\r\nb\r\n[$X$]\r\n", "[$X$]", true, "a",
                "b\r\n[$X$]\r\n"}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(ParseLineTemplateTest, BuiltinTextTemplateSplitsIntoItsThreeSections) {
  const TemplateSections sections = ParseLineTemplate(BuiltinTemplateTXT());
  EXPECT_EQ(sections.header,
            "Computer:    $ComputerName$ \r\nApplication: $Application$ \r\n"
            "Logchannel:  $LogChannel$ \r\nDate:        $CreateDate$ \r\n"
            "Time:        $CreateTime$ \r\n\r\n" +
                std::string(80, '-') + "\r\nLevel\tTime               \tModule\tCase\tText\r\n");
  EXPECT_EQ(sections.body, "$Level$\t$Timestamp$\t$Module$\t$Case$\t$Text$\r\n");
  EXPECT_EQ(sections.footer,
            std::string(80, '-') + "\r\n\r\nFile: $LogfilePath$/$LogfileName$ \r\n\r\n");
}

TEST(ParseLineTemplateTest, BuiltinXmlTemplateStartsWithTheDeclaration) {
  const TemplateSections sections = ParseLineTemplate(BuiltinTemplateXML());
  // An XML declaration must be the very first thing in a document, so no break or comment may
  // precede it.
  EXPECT_TRUE(sections.header.starts_with("<?xml version='1.0'"));
  EXPECT_TRUE(sections.header.ends_with("</Header>\r\n"));
  EXPECT_EQ(
      sections.body,
      "  <LogMsg Level=\"$Level$\" Time=\"$Timestamp$\" Module=\"$Module$\" Case=\"$Case$\">\r\n"
      "    <![CDATA[$Text$]]>\r\n  </LogMsg>\r\n");
  EXPECT_EQ(
      sections.footer,
      "<Footer>\r\n  <PrevFile>$PreviousPage$</PrevFile> \r\n  <NextFile>$NextPage$</NextFile>\r\n"
      "</Footer>\r\n</LogFile>\r\n\r\n");
}

TEST(ParseLineTemplateTest, MissingMarkersLeaveSectionsEmpty) {
  const TemplateSections sections =
      ParseLineTemplate("[$LOGFILEHEADER$]\r\nhead\r\nno more markers\r\n");
  // Header and body get a line break even when nothing was cut for them. The text after the header
  // marker finds no further marker and falls through to the footer.
  EXPECT_EQ(sections.header, "\r\n");
  EXPECT_EQ(sections.body, "\r\n");
  EXPECT_EQ(sections.footer, "head\r\nno more markers\r\n");
}

TEST(ParseHtmlTemplateTest, BuiltinTemplateRunsInTableMode) {
  const TemplateSections sections = ParseHtmlTemplate(BuiltinTemplateHTML());
  EXPECT_TRUE(sections.header.starts_with("<html>\r\n<head>\r\n"));
  EXPECT_TRUE(sections.header.ends_with("<td><b>Text</b></td>  </tr>"));
  EXPECT_EQ(sections.header.find("[$"), std::string::npos);
  EXPECT_EQ(sections.header.find("Template for HTML"), std::string::npos);
  EXPECT_EQ(
      sections.body,
      "  <tr>\r\n    <td>$Level$</td>\r\n    <td>$Timestamp$</td>\r\n    <td>$Module$</td>\r\n"
      "    <td>$Case$</td>\r\n    <td>$Text$</td>  </tr>");
  EXPECT_TRUE(sections.footer.starts_with("</table>\r\n<hr"));
  EXPECT_TRUE(sections.footer.ends_with("</body>\r\n</html>\r\n"));
}

TEST(ParseHtmlTemplateTest, MarkersOutsideTableCellsKeepTheirNeighbours) {
  const TemplateSections sections = ParseHtmlTemplate(
      "<html>\r\n[$COMMENT$]\r\ndoc\r\n[$LOGFILEHEADER$]\r\n<h1>x</h1>\r\n[$LOGMSGBEGIN$]\r\n"
      "<p>$Text$</p>\r\n[$LOGMSGEND$]\r\n</html>\r\n");
  // The comment block is dropped, and the breaks next to the markers go with it, so "<html>" and
  // "<h1>" touch.
  EXPECT_EQ(sections.header, "<html><h1>x</h1>");
  EXPECT_EQ(sections.body, "<p>$Text$</p>");
  EXPECT_EQ(sections.footer, "</html>\r\n");
}

}  // namespace
