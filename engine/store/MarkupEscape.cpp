#include "engine/store/MarkupEscape.h"

namespace {

const std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[pos] that XML 1.0 admits as a character, or 0.
std::size_t XmlCharacterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x20) return lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // Leads 0xC0 and 0xC1 could only encode values below 0x80, so leaving them out makes a later
  // overlong check for two bytes unnecessary.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuationByte(byte)) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (byte & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool notCharacter = code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
  return overlong || surrogate || notCharacter ? 0 : length;
}

// Appends text to out, passing each admitted character to escape (which appends it, escaped or
// not, and returns how many bytes it consumed) and replacing each byte XML cannot carry by U+FFFD.
template <typename EscapeCharacter>
void AppendSanitizedXml(std::string& out, std::string_view text, EscapeCharacter escape) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = XmlCharacterLength(text, pos);
    if (length == 0) {
      out += kReplacementCharacter;
      // Only one byte is skipped, so reading resumes at the next possible lead: E2 82 41 gives two
      // U+FFFD and then "A".
      ++pos;
      continue;
    }
    pos += escape(out, text, pos, length);
  }
}

// Appends the entity of a character that HTML and XML both write as one ('&', '<', '>', '"');
// false for any other character.
bool AppendEntity(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      return true;
    case '<':
      out += "&lt;";
      return true;
    case '>':
      out += "&gt;";
      return true;
    case '"':
      out += "&quot;";
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendEscapedHtml(std::string& out, std::string_view text) {
  AppendSanitizedXml(
      out, text,
      [](std::string& to, std::string_view in, std::size_t pos, std::size_t length) -> std::size_t {
        if (!AppendEntity(to, in[pos])) to.append(in, pos, length);
        return length;
      });
}

void AppendEscapedXmlCData(std::string& out, std::string_view text) {
  AppendSanitizedXml(
      out, text,
      [](std::string& to, std::string_view in, std::size_t pos, std::size_t length) -> std::size_t {
        // Three characters are consumed although length covers just the first; in "]]]>" the first
        // ']' is copied and the match comes one step later.
        if (in.substr(pos).starts_with("]]>")) {
          to += "]]&#62;";
          return 3;
        }
        to.append(in, pos, length);
        return length;
      });
}

void AppendEscapedXmlValue(std::string& out, std::string_view text) {
  AppendSanitizedXml(
      out, text,
      [](std::string& to, std::string_view in, std::size_t pos, std::size_t length) -> std::size_t {
        const char c = in[pos];
        if (AppendEntity(to, c)) return length;
        if (c == '\'')
          to += "&apos;";
        else if (c == '-' && pos > 0 && in[pos - 1] == '-')
          to += "&#45;";
        else
          to.append(in, pos, length);
        return length;
      });
}
