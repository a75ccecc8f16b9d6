#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogModules.h"
#include "engine/logging/MessageArena.h"
#include "engine/logging/MessageFields.h"

// A real log message: level, module and case names, text, named parameters, time stamp and the
// logging modules it is addressed to. Filled by one thread, then sent (or cancelled) once; after
// that only its holder count changes and the writer threads read it.
class CCLogObject : public CCBaseLog {
 public:
  // A message for the given target modules; the time stamp is now.
  CCLogObject(CCLogModules targets, const char* module, const char* logCase, std::int16_t level);
  // A message for one target: the engine's own notices.
  CCLogObject(CCLogTarget* target, const char* module, const char* logCase, std::int16_t level);

  // Messages and their texts live in the message arena.
  static void* operator new(std::size_t bytes) { return MessageArena::Allocate(bytes); }
  static void operator delete(void* block) noexcept { MessageArena::Free(block); }

  void AddRef() override;
  int Release() override;
  int GetRefCount() override;

  std::int16_t GetLogLevel() override;
  const char* GetTimeAsString() override;
  const char* GetModule() override;
  const char* GetCase() override;
  const char* GetText() override;
  const char* GetLogChannelName() override;

  void SetLogLevel(std::int16_t level) override;
  void AddLogLevel(std::int16_t level) override;

  CCBaseLog* AppendFloat(float value) override;
  CCBaseLog* AppendDouble(double value) override;
  CCBaseLog* AppendInt(int value) override;
  CCBaseLog* AppendText(const char* text) override;
  CCBaseLog* AppendChar(char value) override;

  bool AddParamFloat(const char* name, float value, bool copyValueToMsgText,
                     bool copyParamNameToMsgText) override;
  bool AddParamDouble(const char* name, double value, bool copyValueToMsgText,
                      bool copyParamNameToMsgText) override;
  bool AddParamInt(const char* name, int value, bool copyValueToMsgText,
                   bool copyParamNameToMsgText) override;
  bool AddParamText(const char* name, const char* value, bool copyValueToMsgText,
                    bool copyParamNameToMsgText) override;
  bool AddParamChar(const char* name, char value, bool copyValueToMsgText,
                    bool copyParamNameToMsgText) override;

  // Appends the parameter block and hands the message to each target (each takes a holder count
  // of its own), taking no lock of the process: only the targets' own short ones, and the wait
  // of a target whose strategy waits for room. False when already sent or cancelled.
  bool Send() override;
  bool Cancel() override;
  bool WillBeLogged() override;
  bool WillBeLoggedTo(const char* channelName) override;
  bool IsNullLogMsg() override;
  void SetTime(std::int64_t secondsSince1970) override;

  bool IsDone() const { return m_done.load(); }
  // The named parameters by name (values of a repeated name concatenated); null when none were
  // added. Read after the message is done.
  const std::map<std::string, std::string>* Parameters() const;
  // The text without the parameter block that Send appended.
  std::string_view PlainText() const;
  const CCLogModules& Targets() const { return m_targets; }

 private:
  bool AddParam(const char* name, const std::string& value, bool copyValueToMsgText,
                bool copyParamNameToMsgText);
  void AppendParameterBlock();
  bool IsDeliverable() const;

  // Named parameters and the time text are rare: made when first needed.
  struct Extras {
    std::map<std::string, std::string> parameters;  // std::string orders by unsigned bytes
    std::string timeText;
    std::size_t plainTextLength = std::string_view::npos;  // set when the block is appended
  };
  Extras& GetExtras();

  std::atomic<bool> m_done{false};
  std::int16_t m_level;
  std::atomic<int> m_refCount{0};
  CCLogModules m_targets;
  std::unique_ptr<Extras> m_extras;
  std::uint64_t m_generation;  // the run the targets belong to
  // Last: the end of its room is the part of the message a short text leaves untouched.
  MessageFields m_fields;
};
