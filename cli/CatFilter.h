#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewer/core/CCLogFilter.h"
#include "viewer/core/CCLogFilterRegex.h"

class CCFilterStore;

// What the command line asks of the entries beyond level and time.
struct CatFilterRequest {
  CCLogFilter* namedFilter = nullptr;  // a top-level filter of the filter set, or null
  std::vector<std::string> modules;    // any of them (none: every module)
  std::vector<std::string> cases;      // any of them
  std::string grep;                    // text the entry's text contains ("" none)
  bool grepIsRegex = false;
  std::shared_ptr<const CCRegex> grepRegex;  // grep compiled, when grepIsRegex
};

// Adds one top-level filter to the set that passes exactly the entries the request asks for
// (each part narrowing the one before, the alternatives of a part combined by OR) and returns
// it; null when the request asks for nothing.
CCLogFilter* AddRequestFilter(CCFilterStore& set, const CatFilterRequest& request);
