#pragma once

#include "engine/logging/CCLogAdapter.h"

// An output that takes every message and keeps none: the destination "NOTHING" until a file
// format takes its place in the destination table.
class CCLogAdapterDiscard : public CCLogAdapter {
 public:
  using CCLogAdapter::CCLogAdapter;
  bool WriteMessage(CCBaseLog&) override { return true; }
};
