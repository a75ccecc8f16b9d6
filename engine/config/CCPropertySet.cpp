/*
 * Keeps the entries of one section and turns their text into strings, integers and booleans. The
 * lookups go through Find; GetString and GetInt try the entry's value, then its default value,
 * then the caller's default, and the result code tells which one was used. ParseConfigInt does the
 * number parsing for both GetInt and GetBool.
 */
#include "engine/config/CCPropertySet.h"

#include <climits>

CCProperty* CCPropertySet::Find(const char* key) {
  return FindNamed(NameView(key));
}

const CCProperty* CCPropertySet::Find(const char* key) const {
  return FindNamed(NameView(key));
}

bool CCPropertySet::SetValue(const char* key, const char* value, const char* defaultValue) {
  if (CCProperty* entry = Find(key)) {
    entry->SetValue(value);
    if (defaultValue) entry->SetDefaultValue(defaultValue);
    return false;
  }
  AppendNamed(new CCProperty(key, value, defaultValue));
  return true;
}

bool CCPropertySet::RemoveKey(const char* key) {
  return RemoveNamed(NameView(key));
}

int CCPropertySet::GetString(const char* key, CCStrStream& out, const char* defaultText) const {
  const CCProperty* entry = Find(key);
  if (!entry) {
    out.Assign(defaultText);
    return 0;
  }
  if (!entry->GetValue().IsEmpty()) {
    out.Assign(entry->GetValue());
    return 1;
  }
  if (!entry->GetDefaultValue().IsEmpty()) {
    out.Assign(entry->GetDefaultValue());
    return -1;
  }
  out.Assign(defaultText);
  return -2;
}

int CCPropertySet::GetInt(const char* key, int& out, int defaultValue) const {
  const CCProperty* entry = Find(key);
  if (!entry) {
    out = defaultValue;
    return 0;
  }
  // ParseConfigInt leaves `out` untouched when it fails, so the attempts can follow one another.
  if (ParseConfigInt(entry->GetValue().Text(), out)) return 1;
  if (ParseConfigInt(entry->GetDefaultValue().Text(), out)) return -1;
  out = defaultValue;
  return -2;
}

bool CCPropertySet::GetBool(const char* key, bool defaultValue) const {
  const CCProperty* entry = Find(key);
  if (!entry || entry->GetValue().IsEmpty()) return defaultValue;
  int number = 0;
  // Digits at the start decide: "2x" is true and "0 true" is false.
  if (ParseConfigInt(entry->GetValue().Text(), number)) return number != 0;
  CCStrStream word(entry->GetValue());
  // Removes blanks but not tabs, so "\ttrue" ends at `defaultValue`.
  word.Trim(' ');
  word.ToLower();
  if (word == "true") return true;
  if (word == "false") return false;
  return defaultValue;
}

bool ParseConfigInt(const char* text, int& out) {
  if (!text) return false;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (isSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return false;
  long long magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // The cap is one above INT_MAX because INT_MIN has that magnitude. Capping after each digit
    // also keeps the next multiplication within long long. For "-9999999999" the magnitude stops
    // at 2147483648 and gives -2147483648; without the sign the last step lowers it to 2147483647.
    if (magnitude > static_cast<long long>(INT_MAX) + 1)
      magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  long long value = negative ? -magnitude : magnitude;
  out = static_cast<int>(value > INT_MAX ? INT_MAX : value);
  return true;
}
