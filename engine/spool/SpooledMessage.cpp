/*
 * Presents a stored record through the message interface and lets MessageBody::Of read sent and
 * spooled messages alike.
 */
#include "engine/spool/SpooledMessage.h"

#include "engine/logging/CCLogObject.h"

// A name repeated in the record leaves one entry in m_parameters, while m_record keeps both.
SpooledMessage::SpooledMessage(const SpoolRecord& record)
    : m_record(record), m_parameters(record.parameters.begin(), record.parameters.end()) {
  m_time = record.time;
}

std::string_view SpooledMessage::PlainText() const {
  return std::string_view(m_record.text).substr(0, m_record.plainLength);
}

const std::map<std::string, std::string>* SpooledMessage::Parameters() const {
  return m_parameters.empty() ? nullptr : &m_parameters;
}

MessageBody MessageBody::Of(CCBaseLog& message) {
  if (auto* object = dynamic_cast<CCLogObject*>(&message))
    return {object->PlainText(), object->Parameters()};
  if (auto* spooled = dynamic_cast<SpooledMessage*>(&message))
    return {spooled->PlainText(), spooled->Parameters()};
  // Other message classes give their whole text and no parameters.
  return {message.GetText(), nullptr};
}
