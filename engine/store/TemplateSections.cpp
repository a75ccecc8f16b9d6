/*
 * Splits a template by cutting parts off the front of one string. Each CutAtMarkerLine call
 * returns the lines before a marker and shortens the text, so the calls must follow the order of
 * the markers in the template. What remains after the last cut is the footer. A marker that is
 * absent gives an empty part and leaves the text for the next cut.
 */
#include "engine/store/TemplateSections.h"

namespace {

const std::string kCommentMarker = "[$COMMENT$]";
const std::string kHeaderMarker = "[$LOGFILEHEADER$]";
const std::string kBeginMarker = "[$LOGMSGBEGIN$]";
const std::string kEndMarker = "[$LOGMSGEND$]";

// Removes the line break (CR LF or LF) that ends text, if any.
void DropTrailingLineBreak(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
}

// Removes the first line of text including its line feed (all of text when there is none) and
// returns that line as it stood.
std::string TakeFirstLine(std::string& text) {
  const std::size_t lineFeed = text.find('\n');
  const std::size_t end = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
  std::string line = text.substr(0, end);
  text.erase(0, end);
  return line;
}

}  // namespace

std::string CutAtMarkerLine(std::string& text, const std::string& marker, bool dropMarkerLine) {
  const std::size_t markerPos = text.find(marker);
  if (markerPos == std::string::npos) return {};
  const std::size_t previousLineFeed = text.rfind('\n', markerPos);
  // With marker "[X]" and dropMarkerLine, "a\r\nb [X] c\r\nd" returns "a" and leaves "d"; text
  // before the marker on its own line is dropped with that line.
  const std::size_t lineStart = previousLineFeed == std::string::npos ? 0 : previousLineFeed + 1;
  std::string before = text.substr(0, lineStart);
  DropTrailingLineBreak(before);
  text.erase(0, lineStart);
  if (dropMarkerLine) TakeFirstLine(text);
  return before;
}

TemplateSections ParseLineTemplate(std::string text) {
  TemplateSections sections;
  CutAtMarkerLine(text, kHeaderMarker, true);
  // The cut removed the line break before the marker line, so it is put back; without a begin
  // marker the header is just "\r\n".
  sections.header = CutAtMarkerLine(text, kBeginMarker, true) + "\r\n";
  sections.body = CutAtMarkerLine(text, kEndMarker, true) + "\r\n";
  sections.footer = std::move(text);
  return sections;
}

TemplateSections ParseHtmlTemplate(std::string text) {
  TemplateSections sections;
  if (text.find(kCommentMarker) != std::string::npos) {
    sections.header = CutAtMarkerLine(text, kCommentMarker, true);
  }
  CutAtMarkerLine(text, kHeaderMarker, true);
  // The begin line stays in text because it is inspected for a table cell next.
  sections.header += CutAtMarkerLine(text, kBeginMarker, false);
  const std::string beginLine =
      text.find(kBeginMarker) == std::string::npos ? std::string{} : TakeFirstLine(text);
  const bool tableMode = beginLine.find("<td") != std::string::npos &&
                         sections.header.find("<tr>") != std::string::npos;
  // The lines up to the next "<tr>" line go to the header, so the body starts with a row of its
  // own.
  if (tableMode) sections.header += CutAtMarkerLine(text, "<tr>", false);
  sections.body = CutAtMarkerLine(text, kEndMarker, true);
  // Lines between the end marker and "</table>" join the body, so a row opened before the marker
  // can be closed in every message.
  if (tableMode) sections.body += CutAtMarkerLine(text, "</table>", false);
  sections.footer = std::move(text);
  return sections;
}
