/*
 * Keeps the settings a server-bound log output needs and fixes the order in which it writes.
 * Reconfigure gathers the settings and publishes copies under m_namesLock, from which the getters
 * serve other threads. WriteOwn drives the connect and write steps that a transport subclass
 * supplies.
 */
#include "engine/serverlink/CCLogAdapterServer.h"

#include <algorithm>

#include "engine/logging/ConfigRead.h"

CCLogAdapterServer::CCLogAdapterServer(const CCLogAdapterArgs& args) : CCLogAdapterRemote(args) {
  CCLogAdapterServer::Reconfigure(args.regions, true);
}

bool CCLogAdapterServer::Reconfigure(const CCRegionSet& regions, bool construction) {
  const std::string serverChannel =
      ReadString(regions, GetChannelName(), "ServerLogChannelName", "SectionStr");
  ServerTimeouts timeouts;
  const auto readMs = [&](const char* key, int fallback) {
    // A configured timeout of 0 or below becomes 1 ms; the fallback is the default already held in
    // timeouts.
    return std::max(1, ReadInt(regions, GetChannelName(), key, fallback));
  };
  timeouts.connectMs = readMs("ServerConnectTimeout", timeouts.connectMs);
  timeouts.helloMs = readMs("ServerHelloTimeout", timeouts.helloMs);
  timeouts.replyMs = readMs("ServerReplyTimeout", timeouts.replyMs);
  const bool result = CCLogAdapterRemote::Reconfigure(regions, construction);
  std::lock_guard<std::mutex> guard(m_namesLock);
  m_timeouts = timeouts;
  m_serverChannelName = serverChannel;
  m_applicationName = GetApplicationName();
  return result;
}

std::string CCLogAdapterServer::ServerChannelName() const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  return m_serverChannelName;
}

ServerTimeouts CCLogAdapterServer::Timeouts() const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  return m_timeouts;
}

std::string CCLogAdapterServer::ApplicationName() const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  return m_applicationName;
}

void CCLogAdapterServer::SetError(std::int16_t code, std::string text) {
  m_errorCode = code;
  m_errorText = std::move(text);
}

void CCLogAdapterServer::WriteOwn() {
  if (Pending().Count() == 0 && !HasUnconfirmed()) return;
  // The order matters: unconfirmed messages hold the older numbers of the stream, so new ones wait
  // until none of those is left.
  if (!Connect() || !WriteUnconfirmed()) return;
  WritePendingBatches();
}
