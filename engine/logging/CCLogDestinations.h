#pragma once

// Enters every "LogDestination" value the library knows into CCLogAdapterFactory, replacing
// earlier entries of the same names. Called when the library initialises: explicitly, so that
// no destination depends on a static initialiser a linker may leave out. Thread-safe.
void RegisterLogDestinations();
