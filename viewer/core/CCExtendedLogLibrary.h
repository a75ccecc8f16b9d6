/*
 * Hands out input log channels by number and owns the stores behind them, with one mutex over all
 * of its state.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "viewer/core/OrxLogLibRW.h"

class CCLogStore;

// The facade over log channel stores (with reader threads) and the writing library.
// Thread-safe.
class CCExtendedLogLibrary : public OrxLogLibRW {
 public:
  // Defined in the .cpp file, like the destructor, because CCLogStore is incomplete here and the
  // map's unique_ptr needs the whole type to destroy it.
  CCExtendedLogLibrary();
  ~CCExtendedLogLibrary() override;

  bool Initialize(std::int32_t clientValue, const char* applicationName,
                  const char* configFileName) override;
  void Deinitialize() override;
  short GetLastErrorCode() override;
  const char* GetLastErrorDescription() override;
  int CreateInputLogChannel(OrxInputLogChannelListener* listener) override;
  void DeleteInputLogChannel(int id) override;
  OrxInputLogChannel* GetInputLogChannel(int id) override;
  // The client value given to Initialize.
  std::int32_t GetClientValue();

 private:
  void SetLastError(short code, std::string text);

  std::mutex m_lock;
  bool m_initialized = false;
  // True only while this object has started the writing library, so that Deinitialize stops it
  // only then.
  bool m_writingLibrary = false;
  std::int32_t m_clientValue = 0;
  short m_errorCode = 0;
  std::string m_errorText;
  std::map<int, std::unique_ptr<CCLogStore>> m_channels;
};
