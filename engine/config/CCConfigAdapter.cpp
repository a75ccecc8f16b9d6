/*
 * Holds what configuration sources share: the source name and the last error. Read in a derived
 * class reports through SetError and ClearError.
 */
#include "engine/config/CCConfigAdapter.h"

CCConfigAdapter::CCConfigAdapter(const CCRegionSet& set) {
  ClearError();
  // The constructor runs this class's own version, which is the one wanted here.
  CCConfigAdapter::ReadSourceName(set);
}

bool CCConfigAdapter::Refresh(const CCRegionSet& set) {
  // Dispatches virtually, unlike the constructor's call, so an override of ReadSourceName takes
  // effect here.
  return ReadSourceName(set);
}

bool CCConfigAdapter::ReadSourceName(const CCRegionSet& set) {
  set.GetString("StdConfig", "SourceName", m_sourceName, "");
  return true;
}

bool CCConfigAdapter::HasChanged() {
  return true;
}

void CCConfigAdapter::SetError(std::int16_t code, const CCStrStream& description) {
  m_errorCode = code;
  m_errorDescription.Assign(description);
}

void CCConfigAdapter::ClearError() {
  m_errorCode = 0;
  m_errorDescription.Assign("");
}
