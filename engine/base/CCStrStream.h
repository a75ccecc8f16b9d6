#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The engine's string: a NUL-terminated run of single bytes, compared and ordered by unsigned
// byte value (no locale, no case folding). Positions and lengths are signed ints so that the
// "none" result of a search is -1; a string holds at most INT_MAX characters and appending past
// that throws std::length_error (engine-internal; public entry points catch).
// Every operation that takes a character pointer treats a null pointer as "".
// Not thread-safe: one string is used by one thread at a time.
class CCStrStream {
 public:
  CCStrStream() = default;
  // Copies up to `length` characters of `text`, stopping early at a NUL; a length below 1
  // copies up to the NUL.
  CCStrStream(const char* text, int length = 0);  // NOLINT(google-explicit-constructor)
  // Copies the view as it is; bytes after a NUL in it are kept, but Text() ends at that NUL.
  CCStrStream(std::string_view text);  // NOLINT(google-explicit-constructor)

  CCStrStream& Assign(const CCStrStream& other);
  CCStrStream& Assign(const char* text);

  int Length() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  // The NUL-terminated characters; valid until the string is changed or destroyed.
  const char* Text() const { return m_text.c_str(); }
  std::string_view View() const { return m_text; }
  // Pointer to character `index`: the terminating NUL for an index at or past the end, the
  // first character for a negative index.
  const char* CharAt(int index) const;

  CCStrStream& Append(const CCStrStream& other);
  CCStrStream& Append(const char* text);
  CCStrStream& Append(std::string_view text);
  CCStrStream& AppendChar(char c);
  CCStrStream& AppendChar(char c, int count);
  CCStrStream& AppendInt(int value);
  // Six significant digits, the shorter of fixed and exponent notation ("%g"), locale-free.
  CCStrStream& AppendDouble(double value);
  CCStrStream& AppendFloat(float value);

  // First / last position of `text`; -1 when it does not occur or `text` is null or empty.
  int Find(const char* text) const;
  int FindLast(const char* text) const;

  // Remove every leading / trailing repetition of `c`; Trim does the trailing side first.
  // Each returns how many characters it removed.
  int TrimLeft(char c = ' ');
  int TrimRight(char c = ' ');
  int Trim(char c = ' ');

  // Drop the last `count` characters (all for a count above the length, none below 1).
  void CutRight(int count);
  // End the string at `position` when it lies inside the string.
  void Truncate(int position);
  // Drop the first `count` characters (all at or past the length, none for 0 or below).
  void CutLeft(int count);

  // When `delimiter` occurs: returns the text before its first occurrence and removes that
  // text, and the delimiter too when `dropDelimiter` is set. Otherwise returns "" and leaves
  // this string unchanged.
  CCStrStream ExtractUpTo(const char* delimiter, bool dropDelimiter);

  // Replace the first / every non-overlapping occurrence of `find` (scanning left to right,
  // never inside inserted text) by `replacement` (null = ""). Return 1/0 and the count.
  int ReplaceFirst(const char* find, const char* replacement);
  int ReplaceAll(const char* find, const char* replacement);

  // Lower-cases the ASCII letters A-Z; other bytes stay as they are.
  CCStrStream& ToLower();

  bool operator==(const CCStrStream& other) const { return m_text == other.m_text; }
  bool operator==(const char* text) const;
  std::strong_ordering operator<=>(const CCStrStream& other) const;

 private:
  static void CheckLength(std::size_t length);

  std::string m_text;
};

template <>
struct std::hash<CCStrStream> {
  std::size_t operator()(const CCStrStream& s) const noexcept {
    return std::hash<std::string_view>{}(s.View());
  }
};
