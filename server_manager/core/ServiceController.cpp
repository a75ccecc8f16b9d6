#include "server_manager/core/ServiceController.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/ServiceSupport.h"
#include "engine/serverlink/ServerAddress.h"
#include "server_manager/core/PidfileServiceController.h"
#include "server_manager/core/SystemdServiceController.h"

bool SystemdRuns() {
  return orx::platform::GetFileStatus("/run/systemd/system").has_value();
}

namespace {

// Where the manager's own server keeps its pidfile: beside the socket clients use, or, when they
// use TCP, in this user's directory under /tmp.
std::string PidfilePath(const ServerAddress& address) {
  const std::string directory =
      address.tcp ? "/tmp/orxlogserver-" + std::to_string(orx::platform::CurrentUserId())
                  : address.path.substr(0, address.path.find_last_of('/'));
  return directory + "/orxlogserver.pid";
}

// The server serves the address clients use until it is stopped.
std::vector<std::string> ServerArguments(const ServerAddress& address) {
  if (address.tcp) return {"--persistent", "--tcp", address.ToString().substr(4)};
  return {"--persistent", "--address", address.path};
}

}  // namespace

std::unique_ptr<ServiceController> MakeServiceController(const std::string& serverProgram) {
  if (SystemdRuns()) return std::make_unique<SystemdServiceController>();
  const ServerAddress address = ServerAddress::Default();
  return std::make_unique<PidfileServiceController>(serverProgram, PidfilePath(address),
                                                    ServerArguments(address));
}
