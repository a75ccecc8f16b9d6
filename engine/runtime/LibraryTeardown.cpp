/*
 * Keeps one atomic flag for the whole process, false until it is set.
 */
#include "engine/runtime/LibraryTeardown.h"

#include <atomic>

namespace {
std::atomic<bool> g_libraryTeardown{false};
}

bool IsLibraryTeardown() {
  return g_libraryTeardown.load();
}

void SetLibraryTeardown(bool tearingDown) {
  g_libraryTeardown = tearingDown;
}
