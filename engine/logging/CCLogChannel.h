#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <orxloglib2/OrxLogLib.h>

class CCModuleLogging;

// The application's object of one log channel. Owns the channel's logging module; lives in the
// library's channel table until de-initialisation, open or closed.
class CCLogChannel : public OrxOutputLogChannel {
 public:
  explicit CCLogChannel(std::unique_ptr<CCModuleLogging> module);
  ~CCLogChannel() override;

  // A message offered to this channel's module and to its forward targets; the null message
  // when none of them takes it (or the channel is closed).
  OrxLogMsg CreateLogMsg(const char* module, const char* logCase, OrxLogLevel level) override;
  // False when the channel is closed; otherwise what Send answers (true, also when the
  // filters drop the message).
  bool QuickLog(const char* module, const char* logCase, const char* text,
                OrxLogLevel level) override;
  const char* GetName() override;
  const char* GetCurrentLogFile() override;
  bool AddForward(const char* forwardLogChannelName) override;
  bool RemoveForward(const char* forwardLogChannelName) override;
  bool IsOpen() override;

  CCModuleLogging& Module() { return *m_module; }

 private:
  // The open logging module of that channel, found in the module registry; null when none.
  CCModuleLogging* OpenTarget(const char* channelName);

  std::unique_ptr<CCModuleLogging> m_module;
  std::string m_name;
  std::mutex m_currentFileLock;
  std::string m_currentFile;
};
