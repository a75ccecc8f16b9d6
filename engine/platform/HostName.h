#pragma once

#include <string>

namespace orx::platform {

// The name of this machine as the system reports it (gethostname); "" when it cannot be read.
std::string HostName();

}  // namespace orx::platform
