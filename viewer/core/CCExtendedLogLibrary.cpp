/*
 * Keeps the input log channels by id and, when a configuration file is given, also starts the
 * writing CCLogLibrary. One lock guards the channels, the flags and the last error. Channels can
 * be created only between Initialize and Deinitialize, and they are destroyed after the lock is
 * released.
 */
#include "viewer/core/CCExtendedLogLibrary.h"

#include "engine/logging/CCLogLibrary.h"
#include "viewer/core/CCLogStore.h"

CCExtendedLogLibrary::CCExtendedLogLibrary() = default;

CCExtendedLogLibrary::~CCExtendedLogLibrary() {
  CCExtendedLogLibrary::Deinitialize();
}

// Without a configuration file only reading is set up. If the writing library fails, its error is
// taken over and m_initialized stays false, so the call can be repeated.
bool CCExtendedLogLibrary::Initialize(std::int32_t clientValue, const char* applicationName,
                                      const char* configFileName) {
  std::lock_guard lock(m_lock);
  if (m_initialized) {
    SetLastError(0, "Library already initialized");
    return false;
  }
  if (configFileName != nullptr && configFileName[0] != '\0') {
    CCLogLibrary& library = CCLogLibrary::Instance();
    if (!library.Initialize(applicationName, configFileName)) {
      SetLastError(library.GetLastErrorCode(), library.GetLastErrorDescription());
      return false;
    }
    m_writingLibrary = true;
  }
  m_clientValue = clientValue;
  m_initialized = true;
  return true;
}

void CCExtendedLogLibrary::Deinitialize() {
  std::map<int, std::unique_ptr<CCLogStore>> channels;
  {
    std::lock_guard lock(m_lock);
    if (m_writingLibrary) CCLogLibrary::Instance().Deinitialize();
    m_writingLibrary = false;
    m_initialized = false;
    channels.swap(m_channels);
  }
  // Destroyed outside the lock: closing stops reader threads.
}

short CCExtendedLogLibrary::GetLastErrorCode() {
  std::lock_guard lock(m_lock);
  return m_errorCode;
}

const char* CCExtendedLogLibrary::GetLastErrorDescription() {
  std::lock_guard lock(m_lock);
  return m_errorText.c_str();
}

int CCExtendedLogLibrary::CreateInputLogChannel(OrxInputLogChannelListener* listener) {
  std::lock_guard lock(m_lock);
  if (!m_initialized) {
    SetLastError(0, "OrxLogLibRW not initialized properly");
    return -1;
  }
  // Takes the lowest free id: with 0, 1 and 2 in use and 1 deleted, the next channel is 1 again.
  int id = 0;
  while (m_channels.contains(id)) ++id;
  m_channels[id] = std::make_unique<CCLogStore>(id, listener);
  return id;
}

void CCExtendedLogLibrary::DeleteInputLogChannel(int id) {
  // Declared outside the block so that the channel is destroyed after the lock is released. An
  // unknown id is ignored.
  std::unique_ptr<CCLogStore> channel;
  {
    std::lock_guard lock(m_lock);
    const auto found = m_channels.find(id);
    if (found == m_channels.end()) return;
    channel = std::move(found->second);
    m_channels.erase(found);
  }
}

// The map keeps ownership: the pointer is valid until the channel is deleted or the library
// deinitialized.
OrxInputLogChannel* CCExtendedLogLibrary::GetInputLogChannel(int id) {
  std::lock_guard lock(m_lock);
  const auto found = m_channels.find(id);
  return found != m_channels.end() ? found->second.get() : nullptr;
}

std::int32_t CCExtendedLogLibrary::GetClientValue() {
  std::lock_guard lock(m_lock);
  return m_clientValue;
}

// Takes no lock itself; the callers already hold m_lock.
void CCExtendedLogLibrary::SetLastError(short code, std::string text) {
  m_errorCode = code;
  m_errorText = std::move(text);
}
