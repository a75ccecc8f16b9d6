/*
 * Gives the operations of a log message do-nothing bodies, so code holding the null message can
 * call them without testing for it first. Appends hand back the same object, and parameter, send
 * and cancel calls report success while storing nothing. Since no body here writes a member,
 * holders of the shared instance cannot affect one another.
 */
#include "engine/logging/CCBaseLog.h"

#include "engine/base/HotPath.h"

CCBaseLog::CCBaseLog() = default;
CCBaseLog::~CCBaseLog() = default;

void CCBaseLog::AddRef() {}
// The constant 1 means no holder sees the count reach 0, which would make it delete the shared
// object.
int CCBaseLog::Release() {
  return 1;
}
int CCBaseLog::GetRefCount() {
  return 1;
}
std::int16_t CCBaseLog::GetLogLevel() {
  return -1;
}
const char* CCBaseLog::GetTimeAsString() {
  return "";
}
const char* CCBaseLog::GetModule() {
  return "";
}
const char* CCBaseLog::GetCase() {
  return "";
}
const char* CCBaseLog::GetText() {
  return "";
}
const char* CCBaseLog::GetLogChannelName() {
  return "";
}
void CCBaseLog::SetLogLevel(std::int16_t) {}
void CCBaseLog::AddLogLevel(std::int16_t) {}
// Returning this rather than null keeps chained appends working.
CCBaseLog* CCBaseLog::AppendFloat(float) {
  return this;
}
CCBaseLog* CCBaseLog::AppendDouble(double) {
  return this;
}
CCBaseLog* CCBaseLog::AppendInt(int) {
  return this;
}
CCBaseLog* CCBaseLog::AppendText(const char*) {
  return this;
}
CCBaseLog* CCBaseLog::AppendChar(char) {
  return this;
}
bool CCBaseLog::AddParamFloat(const char*, float, bool, bool) {
  return true;
}
bool CCBaseLog::AddParamDouble(const char*, double, bool, bool) {
  return true;
}
bool CCBaseLog::AddParamInt(const char*, int, bool, bool) {
  return true;
}
bool CCBaseLog::AddParamText(const char*, const char*, bool, bool) {
  return true;
}
bool CCBaseLog::AddParamChar(const char*, char, bool, bool) {
  return true;
}
bool CCBaseLog::Send() {
  return true;
}
bool CCBaseLog::Cancel() {
  return true;
}
bool CCBaseLog::WillBeLogged() {
  return false;
}
bool CCBaseLog::WillBeLoggedTo(const char*) {
  return false;
}
bool CCBaseLog::IsNullLogMsg() {
  return true;
}
void CCBaseLog::SetTime(std::int64_t) {}

// The static is built on the first call, once even when several threads arrive together.
ORX_HOT_PATH CCBaseLog& CCBaseLog::Null() {
  // Deliberately never destroyed: handles may still refer to it while static objects of the
  // process are torn down.
  static CCBaseLog* const nullMessage = new CCBaseLog;
  return *nullMessage;
}
