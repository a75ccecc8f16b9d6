#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/logging/CCBaseLog.h"
#include "viewer/core/CCLogEntryRecord.h"

class CCFileReadAdapterMMF;

// A log entry read from a file, as an OrxLogMsg handle shows it. It is done from the start:
// releasing the last handle sends nothing, and its level and text never change. Made by a log
// channel store on demand from its compact entry record; it remembers which entry it is.
//
// Thread-safe. Names missing from the store's lists read as "".
class CCLogObjectReadWrite : public CCBaseLog {
 public:
  CCLogObjectReadWrite(const void* store, std::uint32_t entryIndex, std::int16_t level,
                       std::int64_t time, const char* module, const char* logCase,
                       std::string text = {});

  void AddRef() override;
  int Release() override;
  int GetRefCount() override;
  std::int16_t GetLogLevel() override;
  const char* GetTimeAsString() override;
  const char* GetModule() override;
  const char* GetCase() override;
  const char* GetText() override;
  bool IsNullLogMsg() override;

  // The store that made the entry, and the entry's index there.
  const void* Store() const { return m_store; }
  std::uint32_t EntryIndex() const { return m_entryIndex; }

 protected:
  std::string m_text;

 private:
  const void* m_store;
  std::uint32_t m_entryIndex;
  std::int16_t m_level;
  std::atomic<int> m_refCount{0};
  std::string m_module;
  std::string m_case;
  std::once_flag m_timeFormatted;
  std::string m_timeText;
};

// An entry whose text stays in its file until first asked for; then it is copied once.
class CCLogObjectReadWriteMMF : public CCLogObjectReadWrite {
 public:
  CCLogObjectReadWriteMMF(const void* store, std::uint32_t entryIndex, std::int16_t level,
                          std::int64_t time, const char* module, const char* logCase,
                          std::shared_ptr<CCFileReadAdapterMMF> source,
                          const CCLogEntryRecord& record);

  const char* GetText() override;

 private:
  std::shared_ptr<CCFileReadAdapterMMF> m_source;
  CCLogEntryRecord m_record;
  std::once_flag m_textCopied;
};
