#include "engine/serverlink/CCLogAdapterServer.h"

#include <cstring>

#include "engine/logging/ConfigRead.h"

namespace {

// Messages taken from the pending list at a time: a few round trips' worth.
constexpr std::size_t kTakeCount = 16384;

bool IsRegistrationNotice(CCBaseLog& message) {
  return std::strcmp(message.GetModule(), "LOG") == 0 &&
         (std::strcmp(message.GetCase(), "UNREG MOD") == 0 ||
          std::strcmp(message.GetCase(), "UNREG CASE") == 0);
}

}  // namespace

CCLogAdapterServer::CCLogAdapterServer(const CCLogAdapterArgs& args) : CCLogAdapter(args) {
  CCLogAdapterServer::Reconfigure(args.regions, true);
}

bool CCLogAdapterServer::Reconfigure(const CCRegionSet& regions, bool construction) {
  const std::string serverChannel =
      ReadString(regions, GetChannelName(), "ServerLogChannelName", "SectionStr");
  const bool result = CCLogAdapter::Reconfigure(regions, construction);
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
  if (Pending().Count() == 0 || !Connect()) return;
  while (Pending().TakeFront(m_taken, kTakeCount) > 0) {
    std::size_t next = 0;
    for (;;) {
      next = SkipNotices(next);
      if (next == m_taken.size()) break;
      m_batch.clear();
      for (std::size_t i = next; i < m_taken.size() && !IsRegistrationNotice(m_taken[i].Message());
           ++i)
        m_batch.push_back(&m_taken[i].Message());
      std::size_t written = 0;
      const bool sent = WriteDroppedNote() && WriteBatch(m_batch, written);
      Pending().MarkWritten(written);
      next += written;
      if (!sent) {
        Pending().ReturnFront(std::span(m_taken).subspan(next));
        m_taken.clear();
        return;
      }
    }
    m_taken.clear();
  }
}

std::size_t CCLogAdapterServer::SkipNotices(std::size_t next) {
  const std::size_t first = next;
  while (next < m_taken.size() && IsRegistrationNotice(m_taken[next].Message())) ++next;
  Pending().MarkWritten(next - first);
  return next;
}
