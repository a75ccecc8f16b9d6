#pragma once

#include <utility>

template <class T>
class CCSmartPointer;

// One holder of a reference-counted object (a CCSmartObjectBase subclass, usually a CCMessage):
// holding adds to the object's count, letting go subtracts, and the holder that brings the
// count to 0 deletes the object. An empty holder stands for "no object" (the queue uses it as
// its wake-up marker). A single holder is not thread-safe; distinct holders of one object are.
template <class T>
class CCSmartPointer<T*> {
 public:
  CCSmartPointer() = default;
  explicit CCSmartPointer(T* object) : m_object(object) { Hold(m_object); }
  CCSmartPointer(const CCSmartPointer& other) : m_object(other.m_object) { Hold(m_object); }
  CCSmartPointer(CCSmartPointer&& other) noexcept
      : m_object(std::exchange(other.m_object, nullptr)) {}
  ~CCSmartPointer() { Let(m_object); }

  // Assign takes the new object before it lets go of the old one, so self-assignment is safe.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  CCSmartPointer& operator=(const CCSmartPointer& other) { return Assign(other.m_object); }
  CCSmartPointer& operator=(CCSmartPointer&& other) noexcept {
    if (this != &other) Let(std::exchange(m_object, std::exchange(other.m_object, nullptr)));
    return *this;
  }
  CCSmartPointer& operator=(T* object) { return Assign(object); }

  // Holds object instead of the current one (null to hold nothing). The new object is taken
  // before the old one is let go, so assigning the held object again never deletes it.
  CCSmartPointer& Assign(T* object) {
    Hold(object);
    Let(std::exchange(m_object, object));
    return *this;
  }
  void Reset() { Let(std::exchange(m_object, nullptr)); }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  static void Hold(T* object) {
    if (object) object->AddReference();
  }
  static void Let(T* object) {
    if (object && object->ReleaseReference() <= 0) delete object;
  }

  T* m_object = nullptr;
};
