#pragma once

#include <string>
#include <string_view>

// Each function appends the escaped text to out.

// Text for HTML element content and attribute values: "&" first, then '"', "<" and ">" become
// entities. Bytes a UTF-8 document cannot carry (C0 controls other than TAB, LF, CR such as ESC
// and BEL, and malformed UTF-8 such as 0xFF) become U+FFFD, as in AppendEscapedXmlCData.
void AppendEscapedHtml(std::string& out, std::string_view text);

// Text for an XML CDATA section: "]]>" becomes "]]&#62;" so the text cannot end the section.
// Bytes XML cannot carry at all (C0 controls other than TAB, LF, CR, and malformed UTF-8) become
// U+FFFD, so the document stays well-formed whatever a message holds.
void AppendEscapedXmlCData(std::string& out, std::string_view text);

// Text for XML element content, attribute values and comments: the five markup characters become
// entities, and a '-' that follows another '-' becomes "&#45;" (no "--" can end up in a comment).
// Bytes XML cannot carry become U+FFFD as in AppendEscapedXmlCData.
void AppendEscapedXmlValue(std::string& out, std::string_view text);
