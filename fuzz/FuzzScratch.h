/*
 * Makes one uniquely named temporary directory on the first call and returns that same path to
 * every later caller.
 */
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A scratch directory of this process, removed at exit.
inline const std::string& ScratchDirectory() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "orxfuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  // Registered after path is built, so the handler runs before path is destroyed; an abort skips
  // it.
  static const bool cleanup = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(path, ignored);
           }) == 0;
  }();
  (void)cleanup;
  return path;
}
