#include "engine/logging/CCLogObject.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "engine/base/HotPath.h"
#include "engine/logging/CCLogTarget.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/logging/RunState.h"
#include "engine/time/CCTime.h"

namespace {

// The caller's text, or "" for none.
const char* OrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

ORX_HOT_PATH CCLogObject::CCLogObject(CCLogModules targets, const char* module, const char* logCase,
                                      std::int16_t level)
    : m_level(level),
      m_targets(std::move(targets)),
      m_generation(RunState::Process().Generation()),
      m_fields(OrEmpty(module), OrEmpty(logCase)) {
  m_time = CCTime().Seconds();
}

CCLogObject::CCLogObject(CCLogTarget* target, const char* module, const char* logCase,
                         std::int16_t level)
    : CCLogObject(CCLogModules(), module, logCase, level) {
  m_targets.Add(target);
}

ORX_HOT_PATH void CCLogObject::AddRef() {
  m_refCount.fetch_add(1);
}
ORX_HOT_PATH int CCLogObject::Release() {
  // fetch_sub yields the count before the decrement, so with two holders the result is 1. Nothing
  // is deleted here, even at 0.
  return m_refCount.fetch_sub(1) - 1;
}
ORX_HOT_PATH int CCLogObject::GetRefCount() {
  return m_refCount.load();
}

std::int16_t CCLogObject::GetLogLevel() {
  return m_level;
}

const char* CCLogObject::GetTimeAsString() {
  CCTime time(m_time);
  std::string& text = GetExtras().timeText;
  // The returned pointer refers to this stored string, so the next call may invalidate it.
  text = time.FormatDateTime();
  return text.c_str();
}

const char* CCLogObject::GetModule() {
  return m_fields.Module();
}
const char* CCLogObject::GetCase() {
  return m_fields.Case();
}
const char* CCLogObject::GetText() {
  return m_fields.Text();
}
const char* CCLogObject::GetLogChannelName() {
  return "";
}

void CCLogObject::SetLogLevel(std::int16_t level) {
  if (!IsDone()) m_level = level;
}

void CCLogObject::AddLogLevel(std::int16_t level) {
  // Levels merge as bits: 1 with 2 gives 3, and adding 2 again leaves 3.
  if (!IsDone()) m_level = static_cast<std::int16_t>(m_level | level);
}

CCBaseLog* CCLogObject::AppendFloat(float value) {
  return AppendText(FormatFloat(value).c_str());
}
CCBaseLog* CCLogObject::AppendDouble(double value) {
  return AppendText(FormatDouble(value).c_str());
}
ORX_HOT_PATH CCBaseLog* CCLogObject::AppendInt(int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  if (!IsDone()) m_fields.Append(digits, static_cast<std::size_t>(end - digits));
  return this;
}
ORX_HOT_PATH CCBaseLog* CCLogObject::AppendChar(char value) {
  // The text is a C string: a NUL character adds nothing, as it adds nothing to a text.
  if (!IsDone() && value != '\0') m_fields.Append(&value, 1);
  return this;
}

ORX_HOT_PATH CCBaseLog* CCLogObject::AppendText(const char* text) {
  if (!IsDone() && text != nullptr) m_fields.Append(text, std::strlen(text));
  return this;
}

bool CCLogObject::AddParamFloat(const char* name, float value, bool copyValue, bool copyName) {
  return AddParam(name, FormatFloat(value), copyValue, copyName);
}
bool CCLogObject::AddParamDouble(const char* name, double value, bool copyValue, bool copyName) {
  return AddParam(name, FormatDouble(value), copyValue, copyName);
}
bool CCLogObject::AddParamInt(const char* name, int value, bool copyValue, bool copyName) {
  return AddParam(name, FormatInt(value), copyValue, copyName);
}
bool CCLogObject::AddParamText(const char* name, const char* value, bool copyValue, bool copyName) {
  return AddParam(name, OrEmpty(value), copyValue, copyName);
}
bool CCLogObject::AddParamChar(const char* name, char value, bool copyValue, bool copyName) {
  // A NUL value is stored in the parameter as one byte, but its copy to the message text adds
  // nothing.
  return AddParam(name, std::string(1, value), copyValue, copyName);
}

bool CCLogObject::AddParam(const char* name, const std::string& value, bool copyValueToMsgText,
                           bool copyParamNameToMsgText) {
  std::string key = OrEmpty(name);
  // For name "id" and value "7", both flags append "id=7", the name flag alone "id" and the value
  // flag alone "7".
  if (copyParamNameToMsgText) {
    AppendText(key.c_str());
    if (copyValueToMsgText) {
      AppendChar('=');
      AppendText(value.c_str());
    }
  } else if (copyValueToMsgText) {
    AppendText(value.c_str());
  }
  // A repeated name extends its value: "7" and then "8" is stored as "78".
  GetExtras().parameters[key] += value;
  return true;
}

void CCLogObject::AppendParameterBlock() {
  if (!m_extras || m_extras->parameters.empty()) return;
  // Measured before the block is appended, because PlainText cuts the text at this length.
  m_extras->plainTextLength = std::strlen(m_fields.Text());
  std::string block = "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): ";
  bool first = true;
  for (const auto& [name, value] : m_extras->parameters) {
    if (!first) block += ", ";
    first = false;
    block += name;
    block += '=';
    block += value;
  }
  m_fields.Append(block.data(), block.size());
}

const std::map<std::string, std::string>* CCLogObject::Parameters() const {
  return m_extras && !m_extras->parameters.empty() ? &m_extras->parameters : nullptr;
}

std::string_view CCLogObject::PlainText() const {
  std::string_view text = m_fields.Text();
  // Until a block is appended the length is npos, larger than any text, so the whole text is
  // returned.
  if (m_extras && m_extras->plainTextLength <= text.size())
    text = text.substr(0, m_extras->plainTextLength);
  return text;
}

ORX_HOT_PATH bool CCLogObject::Send() {
  // A done message answers at once: the last handle of a sent message calls Send on its way out.
  if (IsDone()) return false;
  RunState::Scope scope;
  // No lock spans the targets: each channel's pending list orders what its senders append, so
  // senders of different channels never meet, and each sender's messages keep their order in
  // every channel. Two senders' messages may interleave differently in a channel and in its
  // forward target.
  if (m_done.exchange(true)) return false;
  if (!scope.Entered() || !IsDeliverable()) return true;
  AppendParameterBlock();
  // The caller's handle keeps the message alive meanwhile; each pending list takes its own count.
  for (CCLogTarget* target : m_targets) target->AppendSent(*this);
  return true;
}

bool CCLogObject::Cancel() {
  // Shares the flag with Send, so whichever comes first wins. A channel notice is queued directly
  // and then cancelled, which makes a later Send do nothing.
  return !m_done.exchange(true);
}

bool CCLogObject::WillBeLogged() {
  return !IsDone() && IsDeliverable();
}

bool CCLogObject::WillBeLoggedTo(const char* channelName) {
  RunState::Scope scope;
  if (!scope.Entered() || !WillBeLogged()) return false;
  std::string name = OrEmpty(channelName);
  for (CCLogTarget* target : m_targets) {
    if (name == target->TargetName()) return true;
  }
  return false;
}

bool CCLogObject::IsNullLogMsg() {
  return false;
}

void CCLogObject::SetTime(std::int64_t secondsSince1970) {
  m_time = secondsSince1970;
}

CCLogObject::Extras& CCLogObject::GetExtras() {
  if (!m_extras) m_extras = std::make_unique<Extras>();
  return *m_extras;
}

ORX_HOT_PATH bool CCLogObject::IsDeliverable() const {
  // The targets belong to the library run the message was created in; after a
  // de-initialisation they are gone, and a message of that run delivers nothing.
  const RunState& run = RunState::Process();
  // Running alone is not enough: a message made in generation 4 may be sent in generation 5, when
  // its targets are already deleted.
  return run.IsRunning() && run.Generation() == m_generation;
}
