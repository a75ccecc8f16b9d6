/*
 * Adds the section level to the lookups of CCPropertySet: a method finds the section by exact name
 * and passes the key on to it. The readers never create a section, while SetValue goes through
 * ProvideSection and may append one.
 */
#include "engine/config/CCRegionSet.h"

CCPropertySet* CCRegionSet::FindSection(const char* name) {
  return FindNamed(NameView(name));
}

const CCPropertySet* CCRegionSet::FindSection(const char* name) const {
  return FindNamed(NameView(name));
}

CCPropertySet& CCRegionSet::ProvideSection(const char* name) {
  if (CCPropertySet* section = FindSection(name)) return *section;
  // The search above keeps section names unique, as a new section is appended after a miss.
  return AppendNamed(new CCPropertySet(name));
}

bool CCRegionSet::RemoveSection(const char* name) {
  return RemoveNamed(NameView(name));
}

bool CCRegionSet::SetValue(const char* section, const char* key, const char* value,
                           const char* defaultValue) {
  // The result tells whether the key is new, not whether the section was.
  return ProvideSection(section).SetValue(key, value, defaultValue);
}

int CCRegionSet::GetString(const char* section, const char* key, CCStrStream& out,
                           const char* defaultText) const {
  if (const CCPropertySet* found = FindSection(section)) {
    return found->GetString(key, out, defaultText);
  }
  out.Assign(defaultText);
  // The same code as for an absent key, so callers cannot tell the two cases apart.
  return 0;
}

int CCRegionSet::GetInt(const char* section, const char* key, int& out, int defaultValue) const {
  if (const CCPropertySet* found = FindSection(section)) {
    return found->GetInt(key, out, defaultValue);
  }
  out = defaultValue;
  return 0;
}

bool CCRegionSet::GetBool(const char* section, const char* key, bool defaultValue) const {
  const CCPropertySet* found = FindSection(section);
  return found ? found->GetBool(key, defaultValue) : defaultValue;
}
