#pragma once

#include "engine/base/CCStrStream.h"
#include "engine/config/CCPropertySet.h"
#include "engine/config/NamedList.h"

// A whole configuration: its sections in order of first insertion, section names unique and
// matched exactly. Copying makes a deep copy (same names, values, default values and order).
// The lookups behave as those of CCPropertySet; a missing section counts as a missing key.
// No lock of its own: whoever shares a set between threads guards it.
class CCRegionSet : public NamedList<CCPropertySet, &CCPropertySet::GetName> {
 public:
  // The section of that name, or null.
  CCPropertySet* FindSection(const char* name);
  const CCPropertySet* FindSection(const char* name) const;
  // The section of that name, appended empty when there is none.
  CCPropertySet& ProvideSection(const char* name);
  // Removes and deletes a section with all its entries; false when there is none.
  bool RemoveSection(const char* name);

  // CCPropertySet::SetValue in the named section, which is appended when missing.
  bool SetValue(const char* section, const char* key, const char* value,
                const char* defaultValue = nullptr);

  int GetString(const char* section, const char* key, CCStrStream& out,
                const char* defaultText) const;
  int GetInt(const char* section, const char* key, int& out, int defaultValue) const;
  bool GetBool(const char* section, const char* key, bool defaultValue) const;
};
