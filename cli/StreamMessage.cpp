/*
 * Reads one message payload in a single forward pass, without building a JSON tree.
 * StreamMessage::Parse drives a JsonReader, whose position moves over the payload as tokens are
 * taken, and files each member under strings, numbers or params according to the first character
 * of its value. Every step returns false on failure, so the first error ends the parse and its
 * text reaches the caller. Members read before an error stay in the message, so its contents count
 * only when Parse returns true.
 */
#include "cli/StreamMessage.h"

#include <charconv>

#include "engine/base/JsonText.h"

namespace {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : m_text(text) {}

  // Keeps the first reason only, so an outer step can call Fail again without hiding the precise
  // cause. Returning false lets callers write "Take(...) || Fail(...)". The position is a byte
  // offset counted from 0.
  bool Fail(const std::string& reason) {
    if (m_error.empty()) m_error = reason + " at byte " + std::to_string(m_at);
    return false;
  }
  const std::string& Error() const { return m_error; }

  void SkipBlanks() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                    m_text[m_at] == '\n' || m_text[m_at] == '\r'))
      ++m_at;
  }
  bool Take(char c) {
    SkipBlanks();
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipBlanks();
    return m_at < m_text.size() && m_text[m_at] == c;
  }
  bool AtEnd() {
    SkipBlanks();
    return m_at == m_text.size();
  }

  // Appends the unescaped text to out, which is not cleared here. Raw bytes below 0x20 are
  // refused, while the same characters written as escapes are accepted. Other text is copied one
  // whole UTF-8 character at a time, so a broken sequence is found at its own offset.
  bool String(std::string& out) {
    if (!Take('"')) return Fail("a string expected");
    while (m_at < m_text.size()) {
      const auto byte = static_cast<unsigned char>(m_text[m_at]);
      if (byte == '"') {
        ++m_at;
        return true;
      }
      if (byte < 0x20) return Fail("a control character in a string");
      if (byte == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      const std::size_t length = Utf8Length(m_text, m_at);
      if (length == 0) return Fail("bytes that are not UTF-8");
      out.append(m_text.substr(m_at, length));
      m_at += length;
    }
    return Fail("an unterminated string");
  }

  bool Number(std::int64_t& value) {
    SkipBlanks();
    const char* begin = m_text.data() + m_at;
    // Only an integer in the range of int64 is read. For "1.5" the 1 is taken and the '.' then
    // fails in Parse, where ',' or '}' must follow.
    const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), value);
    if (error != std::errc() || end == begin) return Fail("a number expected");
    m_at += static_cast<std::size_t>(end - begin);
    return true;
  }

 private:
  bool Escape(std::string& out) {
    if (m_at + 1 >= m_text.size()) return Fail("a cut escape");
    const char kind = m_text[m_at + 1];
    // Steps over the backslash and the letter together, so Unicode and Hex4 start at the first hex
    // digit.
    m_at += 2;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        out += kind;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return Unicode(out);
      default:
        return Fail("an unknown escape");
    }
  }

  bool Hex4(unsigned& code) {
    if (m_at + 4 > m_text.size()) return Fail("a cut \\u escape");
    const auto [end, error] =
        std::from_chars(m_text.data() + m_at, m_text.data() + m_at + 4, code, 16);
    // from_chars stops at the first character that is no hex digit, so the end is compared as
    // well: "12G4" would otherwise pass as 0x12.
    if (error != std::errc() || end != m_text.data() + m_at + 4) return Fail("a bad \\u escape");
    m_at += 4;
    return true;
  }

  // Turns the escape into UTF-8. Characters above 0xFFFF come as a pair of escapes: D83D and DE00
  // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. Half a pair is refused,
  // since UTF-8 has no form for it.
  bool Unicode(std::string& out) {
    unsigned code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (m_text.substr(m_at, 2) != "\\u") return Fail("a lone surrogate");
      m_at += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail("a lone surrogate");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return Fail("a lone surrogate");
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
  std::string m_error;
};

// Starts after the '{', which Parse has taken. A name must follow each comma, so a trailing comma
// is an error; of two equal names the last value stays.
bool ReadParams(JsonReader& reader, std::map<std::string, std::string>& params) {
  if (reader.Take('}')) return true;
  do {
    std::string name, value;
    if (!reader.String(name)) return false;
    if (!reader.Take(':')) return reader.Fail("':' expected");
    if (!reader.String(value)) return false;
    params[name] = std::move(value);
  } while (reader.Take(','));
  return reader.Take('}') || reader.Fail("'}' expected");
}

}  // namespace

bool StreamMessage::Parse(std::string_view payload, StreamMessage& message, std::string& error) {
  if (payload.size() > kMaxSize) {
    error = "larger than " + std::to_string(kMaxSize) + " bytes";
    return false;
  }
  JsonReader reader(payload);
  bool good = reader.Take('{') || reader.Fail("not a JSON object");
  // An empty object ends here with good still true; the loop below needs at least one member.
  if (good && !reader.Take('}')) {
    do {
      std::string name;
      good = reader.String(name) && (reader.Take(':') || reader.Fail("':' expected"));
      if (!good) break;
      // Only peeks, because String takes the opening quote itself, while ReadParams expects its
      // brace to be gone. Whatever is neither string nor object goes to Number, so true, null and
      // arrays fail there.
      if (reader.Peek('"')) {
        good = reader.String(message.strings[name]);
      } else if (reader.Take('{')) {
        good = name == "params" ? ReadParams(reader, message.params)
                                : reader.Fail("an object in " + name);
      } else {
        good = reader.Number(message.numbers[name]);
      }
    } while (good && reader.Take(','));
    good = good && (reader.Take('}') || reader.Fail("'}' expected"));
  }
  good = good && (reader.AtEnd() || reader.Fail("bytes after the object"));
  if (!good) error = reader.Error();
  return good;
}
