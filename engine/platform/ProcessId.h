#pragma once

namespace orx::platform {

// The id of this process (as it is after a fork: read at every call). Thread-safe.
int CurrentProcessId();

}  // namespace orx::platform
