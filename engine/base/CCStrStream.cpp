/*
 * Builds text in a single std::string, m_text, and searches, trims, cuts and replaces within it.
 * Text and formatted numbers all pass through Append(std::string_view), which, like AppendChar and
 * the replace methods, checks the resulting length before changing m_text, so a length_error
 * leaves the old text intact. That limit lets positions and counts be returned as int, with -1 for
 * "not found". Null C strings count as empty text.
 */
#include "engine/base/CCStrStream.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

std::string_view ViewOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// "%g" with the default precision of six significant digits, independent of the C locale.
template <class Float>
std::string_view FormatGeneral(Float value, char (&buffer)[64]) {
  // Six significant digits plus sign, point and exponent fit easily in 64 bytes, so the error code
  // is not examined. For example, 1234567.0 gives "1.23457e+06". The returned view points into the
  // caller's buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

CCStrStream::CCStrStream(const char* text, int length) {
  if (!text) return;
  // A length below 1 means the whole terminated string; otherwise strnlen stops at the terminator
  // or at length, whichever comes first, so the text need not be terminated within length
  // characters.
  Append(std::string_view(
      text, length < 1 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(length))));
}

CCStrStream::CCStrStream(std::string_view text) {
  Append(text);
}

CCStrStream& CCStrStream::Assign(const CCStrStream& other) {
  m_text = other.m_text;
  return *this;
}

CCStrStream& CCStrStream::Assign(const char* text) {
  m_text.assign(ViewOf(text));
  return *this;
}

// Out-of-range indexes are clamped: a negative one gives the start, one past the end gives the
// terminating zero. The pointer is good only until the text changes.
const char* CCStrStream::CharAt(int index) const {
  if (index < 0) index = 0;
  if (index >= Length()) return m_text.c_str() + m_text.size();
  return m_text.c_str() + index;
}

void CCStrStream::CheckLength(std::size_t length) {
  if (length > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("CCStrStream longer than INT_MAX characters");
  }
}

CCStrStream& CCStrStream::Append(std::string_view text) {
  CheckLength(m_text.size() + text.size());
  m_text.append(text);
  return *this;
}

CCStrStream& CCStrStream::Append(const CCStrStream& other) {
  return Append(other.View());
}

CCStrStream& CCStrStream::Append(const char* text) {
  return Append(ViewOf(text));
}

CCStrStream& CCStrStream::AppendChar(char c) {
  return AppendChar(c, 1);
}

CCStrStream& CCStrStream::AppendChar(char c, int count) {
  if (count < 1) return *this;
  CheckLength(m_text.size() + static_cast<std::size_t>(count));
  m_text.append(static_cast<std::size_t>(count), c);
  return *this;
}

CCStrStream& CCStrStream::AppendInt(int value) {
  // The longest int, -2147483648, takes 11 characters.
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Append(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

CCStrStream& CCStrStream::AppendDouble(double value) {
  char buffer[64];
  return Append(FormatGeneral(value, buffer));
}

CCStrStream& CCStrStream::AppendFloat(float value) {
  char buffer[64];
  return Append(FormatGeneral(value, buffer));
}

int CCStrStream::Find(const char* text) const {
  std::string_view what = ViewOf(text);
  // An empty search text would match at position 0, so it is reported as not found; the replace
  // and extract methods rely on this.
  if (what.empty()) return -1;
  std::size_t pos = m_text.find(what);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CCStrStream::FindLast(const char* text) const {
  std::string_view what = ViewOf(text);
  if (what.empty()) return -1;
  std::size_t pos = m_text.rfind(what);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CCStrStream::TrimLeft(char c) {
  std::size_t count = m_text.find_first_not_of(c);
  // The text consists of c alone or is empty, so all of it goes.
  if (count == std::string::npos) count = m_text.size();
  m_text.erase(0, count);
  return static_cast<int>(count);
}

int CCStrStream::TrimRight(char c) {
  std::size_t keep = m_text.find_last_not_of(c);
  keep = keep == std::string::npos ? 0 : keep + 1;
  std::size_t count = m_text.size() - keep;
  m_text.resize(keep);
  return static_cast<int>(count);
}

// The right side goes first, so a text made only of c is counted once: "xxx" gives 3 + 0, and
// "xxaxx" gives 2 + 2.
int CCStrStream::Trim(char c) {
  int right = TrimRight(c);
  return right + TrimLeft(c);
}

void CCStrStream::CutRight(int count) {
  if (count < 1) return;
  // Handled apart because the unsigned subtraction below would wrap around for a count beyond the
  // length.
  if (count >= Length()) {
    m_text.clear();
  } else {
    m_text.resize(m_text.size() - static_cast<std::size_t>(count));
  }
}

void CCStrStream::Truncate(int position) {
  if (position >= 0 && position < Length()) m_text.resize(static_cast<std::size_t>(position));
}

void CCStrStream::CutLeft(int count) {
  if (count < 1) return;
  m_text.erase(0, static_cast<std::size_t>(count));
}

CCStrStream CCStrStream::ExtractUpTo(const char* delimiter, bool dropDelimiter) {
  int pos = Find(delimiter);
  // Without a match the text stays whole and the result is empty. A null delimiter also ends here,
  // before strlen could see it.
  if (pos < 0) return CCStrStream();
  CCStrStream head(std::string_view(m_text).substr(0, static_cast<std::size_t>(pos)));
  // The head was copied out beforehand. With delimiter "=", "a=b" yields "a" and leaves "b", or
  // "=b" if the delimiter is kept.
  CutLeft(pos + (dropDelimiter ? static_cast<int>(std::strlen(delimiter)) : 0));
  return head;
}

int CCStrStream::ReplaceFirst(const char* find, const char* replacement) {
  int pos = Find(find);
  if (pos < 0) return 0;
  std::string_view with = ViewOf(replacement);
  std::size_t length = std::strlen(find);
  CheckLength(m_text.size() - length + with.size());
  m_text.replace(static_cast<std::size_t>(pos), length, with);
  return 1;
}

int CCStrStream::ReplaceAll(const char* find, const char* replacement) {
  std::string_view what = ViewOf(find);
  if (what.empty()) return 0;
  std::string_view with = ViewOf(replacement);
  std::string result;
  int count = 0;
  std::size_t from = 0;
  // The search resumes after each match in the old text, so replacements are never searched again:
  // replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
  for (std::size_t pos; (pos = m_text.find(what, from)) != std::string::npos;
       from = pos + what.size()) {
    result.append(m_text, from, pos - from).append(with);
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_text, from);
  CheckLength(result.size());
  m_text.swap(result);
  return count;
}

CCStrStream& CCStrStream::ToLower() {
  for (char& c : m_text) {
    // Only ASCII letters change, whatever the locale; the bytes of multibyte UTF-8 characters stay
    // as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return *this;
}

bool CCStrStream::operator==(const char* text) const {
  return m_text == ViewOf(text);
}

std::strong_ordering CCStrStream::operator<=>(const CCStrStream& other) const {
  // std::char_traits<char>::compare orders by unsigned byte value.
  int order = m_text.compare(other.m_text);
  return order < 0   ? std::strong_ordering::less
         : order > 0 ? std::strong_ordering::greater
                     : std::strong_ordering::equal;
}
