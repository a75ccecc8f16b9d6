#pragma once

namespace orx::platform {

// Has the three functions run around every fork() of the process: prepare in the forking thread
// before the fork, parent in the parent and child in the child afterwards (the child has only the
// forking thread). Handlers registered later run their prepare first and their parent and child
// last. Registration cannot be undone; false when the system refused it.
bool RunAroundFork(void (*prepare)(), void (*parent)(), void (*child)());

}  // namespace orx::platform
