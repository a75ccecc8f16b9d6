#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run with a finding when an invariant of the input does not hold: what is printed,
// and the abort makes libFuzzer keep the input (and a replay fail).
inline void FuzzCheck(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}
