#pragma once

#include <cstdint>

#include "engine/base/CCStrStream.h"
#include "engine/config/CCRegionSet.h"

// A source that a configuration is read from. The source is named by [StdConfig] "SourceName"
// of the configuration it is built from. Failures are reported by the results and kept as the
// last error (code 0 and "" when none). Not thread-safe: one adapter belongs to one thread.
class CCConfigAdapter {
 public:
  // Clears the error and takes the source name from `set`.
  explicit CCConfigAdapter(const CCRegionSet& set);
  virtual ~CCConfigAdapter() = default;
  CCConfigAdapter(const CCConfigAdapter&) = delete;
  CCConfigAdapter& operator=(const CCConfigAdapter&) = delete;

  // Prepares a later Read after the configuration changed; by default ReadSourceName.
  virtual bool Refresh(const CCRegionSet& set);
  // Takes [StdConfig] "SourceName" of `set` as the source name ("" when missing); true.
  virtual bool ReadSourceName(const CCRegionSet& set);
  // Reads the source into `set`, adding and replacing, never removing.
  virtual bool Read(CCRegionSet& set) = 0;
  // Whether the source should be read again; this base answers true.
  virtual bool HasChanged();

  std::int16_t GetLastErrorCode() const { return m_errorCode; }
  const CCStrStream& GetLastErrorDescription() const { return m_errorDescription; }
  const CCStrStream& GetSourceName() const { return m_sourceName; }

 protected:
  void SetError(std::int16_t code, const CCStrStream& description);
  void ClearError();

 private:
  std::int16_t m_errorCode = 0;
  CCStrStream m_errorDescription;
  CCStrStream m_sourceName;
};
