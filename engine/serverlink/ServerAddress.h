#pragma once

#include <string>

// Where the log server listens, as clients and the server itself find it.
//
// Text forms: "unix:<path>" or an absolute path for a Unix-domain socket, "tcp:<host>:<port>" for
// TCP (numeric host; IPv6 in brackets; port 0 lets a server pick one). Without an explicit address:
// $ORXLOGSERVER_ADDRESS, else the service's socket /run/orxlogserver/socket when it exists (or when
// running as root), else $XDG_RUNTIME_DIR/orxlogserver/socket, else /tmp/orxlogserver-<uid>/socket.
struct ServerAddress {
  bool tcp = false;
  std::string path;  // Unix socket
  std::string host;  // TCP
  int port = 0;

  // False with a reason for a text that is none of the forms above.
  static bool Parse(const std::string& text, ServerAddress& address, std::string& error);
  // The address a client uses, or a server without --address.
  static ServerAddress Default();
  std::string ToString() const;
};

// The token a TCP client presents: the first line of the file named by $ORXLOGSERVER_TOKEN_FILE,
// "" when unset or unreadable.
std::string ClientToken();
