#pragma once

#include <string>

// The three parts of a log file template: the header written once at the top of a file, the
// body written once per message and the footer that always ends the file.
struct TemplateSections {
  std::string header;
  std::string body;
  std::string footer;

  bool operator==(const TemplateSections&) const = default;
};

// Line-oriented cut of a template text. When marker does not occur, returns "" and leaves text
// unchanged. Otherwise returns the complete lines in front of the line holding the marker (without
// the line break that ends the last of them) and removes them from text; with dropMarkerLine the
// marker line goes too, including its line break, else text continues at the marker line.
// CR LF and a lone LF both end a line.
std::string CutAtMarkerLine(std::string& text, const std::string& marker, bool dropMarkerLine);

// Splits a plain-text or XML template: the comment up to "[$LOGFILEHEADER$]" is dropped, header
// and body get a closing "\r\n", the footer is the rest.
TemplateSections ParseLineTemplate(std::string text);

// Splits an HTML template. The lines in front of "[$COMMENT$]" start the header; when the begin
// marker stands in a table cell of its own and the header holds a row, the marker cells are left
// out so that every message becomes one table row. Pieces are joined without line breaks.
TemplateSections ParseHtmlTemplate(std::string text);
