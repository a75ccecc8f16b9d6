/*
 * Keeps the names a log channel sends under and its last error, and starts a write when messages
 * are pending.
 */
#include "engine/serverlink/CCLogAdapterServer.h"

#include "engine/logging/ConfigRead.h"

CCLogAdapterServer::CCLogAdapterServer(const CCLogAdapterArgs& args) : CCLogAdapter(args) {
  // Qualified with the class because a derived override cannot run during construction.
  CCLogAdapterServer::Reconfigure(args.regions, true);
}

bool CCLogAdapterServer::Reconfigure(const CCRegionSet& regions, bool construction) {
  const std::string serverChannel =
      ReadString(regions, GetChannelName(), "ServerLogChannelName", "SectionStr");
  const bool result = CCLogAdapter::Reconfigure(regions, construction);
  // Taken after the base call, so the lock is held just while the names are replaced.
  std::lock_guard<std::mutex> guard(m_namesLock);
  m_serverChannelName = serverChannel;
  m_applicationName = GetApplicationName();
  return result;
}

std::string CCLogAdapterServer::ServerChannelName() const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  return m_serverChannelName;
}

std::string CCLogAdapterServer::ApplicationName() const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  return m_applicationName;
}

void CCLogAdapterServer::SetError(std::int16_t code, std::string text) {
  m_errorCode = code;
  m_errorText = std::move(text);
}

void CCLogAdapterServer::WritePending() {
  // With nothing pending, no connection is attempted.
  if (Pending().Count() == 0 || !Connect()) return;
  WritePendingBatches();
}
