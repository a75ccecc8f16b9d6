#pragma once

#include <map>

#include "engine/base/CCStrStream.h"

// A map from string to string, ordered by unsigned byte comparison of the keys.
class CCStrMap : public std::map<CCStrStream, CCStrStream> {
 public:
  using std::map<CCStrStream, CCStrStream>::map;
};
