#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/logging/CCBaseLog.h"
#include "engine/spool/SpoolRecord.h"

// A message read back from a spool, as outputs read a sent message: the getters answer the
// record's fields. Never sent and addressed to nobody; an output holds it while writing it.
class SpooledMessage : public CCBaseLog {
 public:
  explicit SpooledMessage(const SpoolRecord& record);

  std::int16_t GetLogLevel() override { return m_record.level; }
  const char* GetModule() override { return m_record.module.c_str(); }
  const char* GetCase() override { return m_record.logCase.c_str(); }
  const char* GetText() override { return m_record.text.c_str(); }

  const SpoolRecord& Record() const { return m_record; }
  // The text without the parameter block, and the named parameters (null when none).
  std::string_view PlainText() const;
  const std::map<std::string, std::string>* Parameters() const;

 private:
  SpoolRecord m_record;
  std::map<std::string, std::string> m_parameters;
};

// The text of a sent or spooled message without its parameter block, and its named parameters
// (null when none): views into the message, valid while it is held.
struct MessageBody {
  std::string_view plainText;
  const std::map<std::string, std::string>* parameters = nullptr;

  static MessageBody Of(CCBaseLog& message);
};
