/*
 * Ties one log file's reader to the header values read from it. Open, Close and Poll pass straight
 * to the reader, while the header values are guarded by a lock.
 */
#include "viewer/core/CCLogEntryStore.h"

#include "viewer/core/CCLogWatcherFile.h"

CCLogEntryStore::CCLogEntryStore(CCLogStore& store, std::string path)
    : m_store(store),
      m_path(std::move(path)),
      m_reader(std::make_unique<CCLogWatcherFile>(*this)) {}

CCLogEntryStore::~CCLogEntryStore() {
  // Closing must come first: members are destroyed in reverse order, so the lock and the header
  // strings go before the reader, and a reader still running could call SetHeaderValues on
  // destroyed members.
  Close();
}

bool CCLogEntryStore::Open(bool ownThread) {
  return ownThread ? m_reader->Open(m_path) : m_reader->OpenForPolling(m_path);
}

void CCLogEntryStore::Close() {
  m_reader->Close();
}

void CCLogEntryStore::Poll() {
  m_reader->Poll();
}

void CCLogEntryStore::SetHeaderValues(std::string computer, std::string application,
                                      std::string channel) {
  std::lock_guard lock(m_lock);
  m_computer = std::move(computer);
  m_application = std::move(application);
  m_channel = std::move(channel);
}

const char* CCLogEntryStore::Computer() const {
  std::lock_guard lock(m_lock);
  return m_computer.c_str();
}

const char* CCLogEntryStore::Application() const {
  std::lock_guard lock(m_lock);
  return m_application.c_str();
}

CCLogEntryStore::HeaderValues CCLogEntryStore::CopyHeaderValues() const {
  std::lock_guard lock(m_lock);
  return {m_computer, m_application, m_channel};
}

const char* CCLogEntryStore::LogChannel() const {
  std::lock_guard lock(m_lock);
  return m_channel.c_str();
}
