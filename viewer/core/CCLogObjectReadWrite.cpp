/*
 * Serves the fields of one log entry from strings owned by the object, so the returned pointers
 * last as long as it does. Names are copied at construction; the time text, and in the MMF variant
 * the entry text, are made on first request under a once flag and then kept.
 */
#include "viewer/core/CCLogObjectReadWrite.h"

#include "engine/time/CCTime.h"
#include "viewer/core/CCFileReadAdapterMMF.h"

CCLogObjectReadWrite::CCLogObjectReadWrite(const void* store, std::uint32_t entryIndex,
                                           std::int16_t level, std::int64_t time,
                                           const char* module, const char* logCase,
                                           std::string text)
    : m_text(std::move(text)),
      m_store(store),
      m_entryIndex(entryIndex),
      m_level(level),
      m_module(module != nullptr ? module : ""),
      m_case(logCase != nullptr ? logCase : "") {
  // Set in the body because the member is inherited and cannot stand in the initializer list.
  m_time = time;
}

void CCLogObjectReadWrite::AddRef() {
  m_refCount.fetch_add(1);
}

int CCLogObjectReadWrite::Release() {
  // fetch_sub gives the count before the decrement, so 1 is subtracted again: a release at 1
  // returns 0. Nothing is deleted here.
  return m_refCount.fetch_sub(1) - 1;
}

int CCLogObjectReadWrite::GetRefCount() {
  return m_refCount.load();
}

std::int16_t CCLogObjectReadWrite::GetLogLevel() {
  return m_level;
}

const char* CCLogObjectReadWrite::GetTimeAsString() {
  std::call_once(m_timeFormatted, [this] { m_timeText = CCTime(m_time).FormatDateTime(); });
  return m_timeText.c_str();
}

const char* CCLogObjectReadWrite::GetModule() {
  return m_module.c_str();
}

const char* CCLogObjectReadWrite::GetCase() {
  return m_case.c_str();
}

const char* CCLogObjectReadWrite::GetText() {
  return m_text.c_str();
}

bool CCLogObjectReadWrite::IsNullLogMsg() {
  return false;
}

CCLogObjectReadWriteMMF::CCLogObjectReadWriteMMF(const void* store, std::uint32_t entryIndex,
                                                 std::int16_t level, std::int64_t time,
                                                 const char* module, const char* logCase,
                                                 std::shared_ptr<CCFileReadAdapterMMF> source,
                                                 const CCLogEntryRecord& record)
    : CCLogObjectReadWrite(store, entryIndex, level, time, module, logCase),
      m_source(std::move(source)),
      m_record(record) {}

const char* CCLogObjectReadWriteMMF::GetText() {
  // Threads asking at the same time wait for one copy. The source is let go afterwards, which is
  // fine because this block does not run again; an empty text never touches it.
  std::call_once(m_textCopied, [this] {
    if (m_record.textLength > 0) m_text = m_source->Text(m_record);
    m_source.reset();
  });
  return m_text.c_str();
}
