#pragma once

#include <atomic>

// Base of objects shared by several holders and deleted by the last one (see CCSmartPointer).
// The holder count starts at 0; it is changed atomically, so holders on different threads may
// take and release the object concurrently.
class CCSmartObjectBase {
 public:
  CCSmartObjectBase() = default;
  CCSmartObjectBase(const CCSmartObjectBase&) = delete;
  CCSmartObjectBase& operator=(const CCSmartObjectBase&) = delete;
  virtual ~CCSmartObjectBase() = default;

  // Adds a holder; returns the new count.
  int AddReference() { return m_references.fetch_add(1) + 1; }
  // Removes a holder; returns the new count. The caller deletes the object when it reaches 0.
  int ReleaseReference() { return m_references.fetch_sub(1) - 1; }
  int GetReferenceCount() const { return m_references.load(); }

 private:
  std::atomic<int> m_references{0};
};
