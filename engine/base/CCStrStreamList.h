#pragma once

#include "engine/base/CCManagedList.h"
#include "engine/base/CCStrStream.h"

// An owning list of strings, in the order they were added.
class CCStrStreamList : public CCManagedList<CCStrStream> {
 public:
  using CCManagedList<CCStrStream>::Append;
  // Appends a copy of `text`.
  void Append(const CCStrStream& text) { Append(new CCStrStream(text)); }
};
