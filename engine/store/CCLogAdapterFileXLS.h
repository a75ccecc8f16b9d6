#pragma once

#include "engine/store/CCLogAdapterFile.h"

// The "XLS" destination: files are created, named, rotated and pruned like any other, and stay
// empty; every message counts as written.
class CCLogAdapterFileXLS : public CCLogAdapterFile {
 public:
  using CCLogAdapterFile::CCLogAdapterFile;

  std::string Extension() const override { return "xls"; }
};
