/*
 * Works out where the log server is reached and converts addresses to and from text. Default takes
 * the first source that yields an address, using Parse for a configured value. ToString writes the
 * prefixed forms that Parse reads.
 */
#include "engine/serverlink/ServerAddress.h"

#include <cstdlib>
#include <fstream>

#include "engine/platform/Environment.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ServiceSupport.h"

namespace {

constexpr const char* kServiceSocket = "/run/orxlogserver/socket";

// At most five digits are let through, so atoi gets no more than 99999 and cannot overflow; the
// range test then rejects 65536 and up.
bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  port = std::atoi(text.c_str());
  return port <= 65535;
}

}  // namespace

bool ServerAddress::Parse(const std::string& text, ServerAddress& address, std::string& error) {
  address = ServerAddress();
  if (text.rfind("tcp:", 0) == 0) {
    const std::string rest = text.substr(4);
    // The last colon splits off the port, since an IPv6 host has colons of its own. Brackets
    // around the host are removed below.
    const std::size_t colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? "" : rest.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
    if (host.empty() || !ParsePort(rest.substr(colon + 1), address.port)) {
      error = "invalid TCP address '" + text + "' (expected tcp:<host>:<port>)";
      return false;
    }
    address.tcp = true;
    address.host = host;
    return true;
  }
  const std::string path = text.rfind("unix:", 0) == 0 ? text.substr(5) : text;
  if (path.empty() || path.front() != '/') {
    error = "invalid address '" + text + "' (expected unix:<absolute path> or tcp:<host>:<port>)";
    return false;
  }
  address.path = path;
  return true;
}

ServerAddress ServerAddress::Default() {
  ServerAddress address;
  std::string error;
  // A value that does not parse falls through to the choices below; tcp and path still have their
  // defaults then, because Parse sets them only on success.
  if (const auto configured = orx::platform::GetEnvironmentValue("ORXLOGSERVER_ADDRESS");
      configured && !configured->empty() && Parse(*configured, address, error))
    return address;
  if (orx::platform::CurrentUserId() == 0 ||
      orx::platform::GetFileStatus(kServiceSocket).has_value()) {
    address.path = kServiceSocket;
    return address;
  }
  const auto runtime = orx::platform::GetEnvironmentValue("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && runtime->front() == '/') {
    address.path = *runtime + "/orxlogserver/socket";
  } else {
    address.path =
        "/tmp/orxlogserver-" + std::to_string(orx::platform::CurrentUserId()) + "/socket";
  }
  return address;
}

std::string ServerAddress::ToString() const {
  if (!tcp) return "unix:" + path;
  // Brackets go back around a host with colons, to keep the port apart from it.
  const bool v6 = host.find(':') != std::string::npos;
  return "tcp:" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ClientToken() {
  const auto file = orx::platform::GetEnvironmentValue("ORXLOGSERVER_TOKEN_FILE");
  if (!file || file->empty()) return {};
  std::ifstream in(*file);
  std::string line;
  std::getline(in, line);
  // If the file cannot be read, the line is still empty here.
  return line;
}
