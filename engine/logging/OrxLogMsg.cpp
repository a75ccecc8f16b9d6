// The application's handle of a log message (declared in the public header).
#include <orxloglib2/OrxLogLib.h>

#include "engine/base/HotPath.h"
#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogLibrary.h"

namespace {

// Maps null to the shared null object, so m_object is never a null pointer and the members below
// can call through it untested.
CCBaseLog* OrNull(CCBaseLog* object) {
  return object != nullptr ? object : &CCBaseLog::Null();
}

}  // namespace

// The null object is set here without AddRef, as in ReleaseObject, so its count does not match the
// number of handles on it.
OrxLogMsg::OrxLogMsg() : m_object(&CCBaseLog::Null()) {}

ORX_HOT_PATH OrxLogMsg::OrxLogMsg(CCBaseLog* object) : m_object(&CCBaseLog::Null()) {
  AssignObject(object);
}

OrxLogMsg::OrxLogMsg(const OrxLogMsg& other) : m_object(&CCBaseLog::Null()) {
  AssignObject(other.m_object);
}

OrxLogMsg::OrxLogMsg(const char* module, const char* logCase, OrxLogLevel level,
                     const char* channelName)
    : m_object(&CCBaseLog::Null()) {
  Create(module, logCase, level, channelName);
}

OrxLogMsg::OrxLogMsg(const char* module, const char* logCase, OrxLogLevel level,
                     OrxOutputLogChannel& channel)
    : m_object(&CCBaseLog::Null()) {
  Create(module, logCase, level, channel);
}

ORX_HOT_PATH OrxLogMsg::~OrxLogMsg() {
  // The last handle of an unsent message sends it; Send of a done message does nothing.
  if (m_object->GetRefCount() == 1) m_object->Send();
  // Must come after Send, because it may delete the message. A message still held elsewhere, for
  // example by a PendingLogMsg, lives on.
  ReleaseObject();
}

OrxLogMsg& OrxLogMsg::operator=(CCBaseLog* object) {
  // Compared after the null mapping, so assigning null to an empty handle also changes nothing.
  // Without this test, a handle with the only count would delete the object in ReleaseObject and
  // then take it again in AssignObject.
  if (OrNull(object) == m_object) return *this;
  ReleaseObject();
  AssignObject(object);
  return *this;
}

// Self-assignment is safe: assigning the pointer a handle already holds changes nothing.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
OrxLogMsg& OrxLogMsg::operator=(const OrxLogMsg& other) {
  return *this = other.m_object;
}

// Compares identity, not content: two handles are equal when they share one object, and so are two
// empty handles.
bool OrxLogMsg::operator==(const OrxLogMsg& other) const {
  return m_object == other.m_object;
}
bool OrxLogMsg::operator!=(const OrxLogMsg& other) const {
  return m_object != other.m_object;
}

void OrxLogMsg::Create(const char* module, const char* logCase, OrxLogLevel level,
                       const char* channelName) {
  // The old message gets the same treatment as in the destructor: if this is its last handle, it
  // is sent before being let go.
  if (m_object->GetRefCount() == 1) m_object->Send();
  // Leaves the handle on the null object while the new message is made, so an exception from
  // CreateLogMsg finds it empty but usable.
  ReleaseObject();
  *this = CCLogLibrary::Instance().CreateLogMsg(channelName, module, logCase, level);
}

void OrxLogMsg::Create(const char* module, const char* logCase, OrxLogLevel level,
                       OrxOutputLogChannel& channel) {
  *this = channel.CreateLogMsg(module, logCase, level);
}

OrxLogMsg& OrxLogMsg::operator<<(char value) {
  m_object->AppendChar(value);
  return *this;
}
ORX_HOT_PATH OrxLogMsg& OrxLogMsg::operator<<(const char* value) {
  m_object->AppendText(value);
  return *this;
}
ORX_HOT_PATH OrxLogMsg& OrxLogMsg::operator<<(const int& value) {
  m_object->AppendInt(value);
  return *this;
}
OrxLogMsg& OrxLogMsg::operator<<(const double& value) {
  m_object->AppendDouble(value);
  return *this;
}
OrxLogMsg& OrxLogMsg::operator<<(const float& value) {
  m_object->AppendFloat(value);
  return *this;
}

bool OrxLogMsg::AddParam(const char* name, char value, bool copyValue, bool copyName) {
  return m_object->AddParamChar(name, value, copyValue, copyName);
}
bool OrxLogMsg::AddParam(const char* name, const char* value, bool copyValue, bool copyName) {
  return m_object->AddParamText(name, value, copyValue, copyName);
}
bool OrxLogMsg::AddParam(const char* name, const int& value, bool copyValue, bool copyName) {
  return m_object->AddParamInt(name, value, copyValue, copyName);
}
bool OrxLogMsg::AddParam(const char* name, const double& value, bool copyValue, bool copyName) {
  return m_object->AddParamDouble(name, value, copyValue, copyName);
}
bool OrxLogMsg::AddParam(const char* name, const float& value, bool copyValue, bool copyName) {
  return m_object->AddParamFloat(name, value, copyValue, copyName);
}

void OrxLogMsg::SetLogLevel(OrxLogLevel level) {
  m_object->SetLogLevel(static_cast<std::int16_t>(level));
}
void OrxLogMsg::AddLogLevel(OrxLogLevel level) {
  m_object->AddLogLevel(static_cast<std::int16_t>(level));
}
short OrxLogMsg::GetLogLevel() {
  return m_object->GetLogLevel();
}

const char* OrxLogMsg::GetTimeAsString() {
  return m_object->GetTimeAsString();
}
const char* OrxLogMsg::GetModule() {
  return m_object->GetModule();
}
const char* OrxLogMsg::GetCase() {
  return m_object->GetCase();
}
const char* OrxLogMsg::GetText() {
  return m_object->GetText();
}
const char* OrxLogMsg::GetLogChannelName() {
  return m_object->GetLogChannelName();
}

// Unlike Cancel, this keeps the handle on its message.
ORX_HOT_PATH bool OrxLogMsg::Send() {
  return m_object->Send();
}

bool OrxLogMsg::Cancel() {
  // The result is taken before the release, which may delete the message. Afterwards the handle is
  // empty, so later appends go to the null object, while other handles of the message keep it.
  bool result = m_object->Cancel();
  ReleaseObject();
  return result;
}

bool OrxLogMsg::WillBeLogged() {
  return m_object->WillBeLogged();
}
bool OrxLogMsg::WillBeLoggedTo(const char* channelName) {
  return m_object->WillBeLoggedTo(channelName);
}
bool OrxLogMsg::IsNullLogMsg() {
  return m_object->IsNullLogMsg();
}
// The pointer carries no count of its own: it stays valid only while this handle or another holder
// keeps the object.
CCBaseLog* OrxLogMsg::GetBaseLog() {
  return m_object;
}

ORX_HOT_PATH void OrxLogMsg::AssignObject(CCBaseLog* object) {
  m_object = OrNull(object);
  m_object->AddRef();
}

// Gives up this handle's count and leaves it on the null object. It does not send, so callers that
// want an unsent message written must call Send first.
ORX_HOT_PATH void OrxLogMsg::ReleaseObject() {
  CCBaseLog* object = m_object;
  m_object = &CCBaseLog::Null();
  // Only a result of 0 allows touching the object again: otherwise another holder may already be
  // deleting it.
  if (object->Release() == 0) delete object;
}
