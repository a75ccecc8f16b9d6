#pragma once

#include "engine/base/CCStrStream.h"
#include "engine/config/CCProperty.h"
#include "engine/config/NamedList.h"

// One configuration section: its name and its entries in order of first insertion. Keys are
// unique within a section and matched exactly (case-sensitive, byte for byte, untrimmed).
// Copying makes a deep copy. No lock of its own.
//
// The lookups never fail: they deliver the value or the caller's default (null meaning "") and
// return a result code:
//   GetString: 1 value non-empty; -1 value empty, default value used; -2 key present but both
//              empty, caller's default used; 0 key absent, caller's default used.
//   GetInt:    1 value parses as an integer; -1 else the default value parses; -2 key present but
//              neither parses; 0 key absent. Parsing is that of "%d": leading white space, an
//              optional sign, digits, anything after them ignored; values beyond the int range
//              are clamped to it.
class CCPropertySet : public NamedList<CCProperty, &CCProperty::GetKey> {
 public:
  explicit CCPropertySet(const char* name) : m_name(name) {}

  const CCStrStream& GetName() const { return m_name; }

  // The entry of `key`, or null.
  CCProperty* Find(const char* key);
  const CCProperty* Find(const char* key) const;

  // Replaces the value of an existing key (and its default value, when one is given: not null)
  // and returns false; otherwise appends a new entry and returns true.
  bool SetValue(const char* key, const char* value, const char* defaultValue = nullptr);
  // Removes and deletes the entry of `key`; false when there is none.
  bool RemoveKey(const char* key);

  int GetString(const char* key, CCStrStream& out, const char* defaultText) const;
  int GetInt(const char* key, int& out, int defaultValue) const;
  // The value (never the default value) as a boolean: an integer is true when not 0; otherwise,
  // trimmed of spaces and lower-cased, "true" or "false"; anything else gives `defaultValue`.
  bool GetBool(const char* key, bool defaultValue) const;

 private:
  CCStrStream m_name;
};

// Reads an integer the way "%d" does; false when `text` does not begin with one.
bool ParseConfigInt(const char* text, int& out);
