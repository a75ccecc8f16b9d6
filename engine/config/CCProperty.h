#pragma once

#include "engine/base/CCStrStream.h"

// One entry of a configuration section: a key with its value and a default value. The value is
// what the file says; the default value is a fallback a program may attach (the file reader never
// sets it). Every text argument treats null as "".
class CCProperty {
 public:
  CCProperty(const char* key, const char* value, const char* defaultValue)
      : m_value(value), m_defaultValue(defaultValue), m_key(key) {}

  const CCStrStream& GetKey() const { return m_key; }
  const CCStrStream& GetValue() const { return m_value; }
  const CCStrStream& GetDefaultValue() const { return m_defaultValue; }
  void SetValue(const char* value) { m_value.Assign(value); }
  void SetDefaultValue(const char* defaultValue) { m_defaultValue.Assign(defaultValue); }

 private:
  CCStrStream m_value;
  CCStrStream m_defaultValue;
  CCStrStream m_key;
};
