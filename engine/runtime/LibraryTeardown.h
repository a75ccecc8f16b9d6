#pragma once

// The process-wide library-teardown flag: set when the library object begins its destruction
// at process end or unload. While it is set, teardown steps that are unsafe at that moment are
// skipped (for example, deleting an output adapter). Thread-safe.
bool IsLibraryTeardown();
void SetLibraryTeardown(bool tearingDown);
