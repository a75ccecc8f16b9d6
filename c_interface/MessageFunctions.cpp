// The OrxLogMsg... exports: look the handle up in the table of active messages, then forward to
// the OrxLogMsg outside the table's lock, under the message's own. Unregistered handles give the
// documented defaults.
#include <memory>
#include <mutex>

#include "c_interface/CHandles.h"

using namespace orx::c_interface;

CCActiveLogMsgMap& orx::c_interface::ActiveLogMsgs() {
  // The library object is made first, so that it outlives the table: at process end the table
  // sends the messages still registered, and the library then writes them. Only the first call
  // makes either.
  static CCActiveLogMsgMap table = [] {
    GetOrxLogLib();
    // Returned as a temporary and built in place: the table holds a mutex and deletes its copy
    // constructor, so a named local could not be returned.
    return CCActiveLogMsgMap();
  }();
  return table;
}

namespace {

// Find holds the table lock just for the lookup, so a slow operation on one message does not block
// work on others. NULL becomes key 0 and the null message handle is key 1, while registered keys
// start at 2, so both miss and yield fallback without running operation.
template <typename Result, typename Operation>
Result WithMessage(OrxLogMsgHandle handle, Result fallback, Operation operation) {
  const std::shared_ptr<CCActiveLogMsgMap::Active> active = ActiveLogMsgs().Find(ToKey(handle));
  if (!active) return fallback;
  // Declared after active, so it unlocks before the shared owner is dropped. The mutex lives
  // inside that object, and this can be its last owner if another thread finished the message
  // meanwhile.
  std::lock_guard<std::mutex> use(active->use);
  return operation(active->msg);
}

// WithMessage has to return a value, so 0 serves as a dummy result for exports that return
// nothing.
template <typename Operation>
void OnMessage(OrxLogMsgHandle handle, Operation operation) {
  WithMessage(handle, 0, [&](OrxLogMsg& msg) {
    operation(msg);
    return 0;
  });
}

// The flags are compared with 0, so 2 or -1 counts as true just as 1 does. Only the name is
// guarded against NULL here; a string value has to go through OrEmpty before the call.
template <typename Value>
int AddParam(OrxLogMsgHandle handle, const char* name, const Value& value, int copyValue,
             int copyName) {
  return WithMessage(handle, 0, [&](OrxLogMsg& msg) {
    return ToInt(msg.AddParam(OrEmpty(name), value, copyValue != 0, copyName != 0));
  });
}

// Unregisters the handle and runs the final operation; 1 whenever the handle was registered.
template <typename Operation>
int Finish(OrxLogMsgHandle handle, Operation operation) {
  // Removing the entry first decides who finishes the message: of two calls with one handle, the
  // second finds nothing and returns 0.
  const std::shared_ptr<CCActiveLogMsgMap::Active> active = ActiveLogMsgs().Take(ToKey(handle));
  if (!active) return 0;
  // An operation that found the message before it was taken may still be running; this waits for
  // it.
  std::lock_guard<std::mutex> use(active->use);
  operation(active->msg);
  return 1;
}

}  // namespace

OrxLogMsgHandle OrxLogMsgCreate(const char* Module, const char* Case) {
  return OrxLogMsgCreateEx(Module, Case, LEVEL_INFO, "StdLog");
}

OrxLogMsgHandle OrxLogMsgCreateEx(const char* Module, const char* Case, int LogLevel,
                                  const char* LogChannel) {
  // Built behind a shared pointer because Active holds a mutex and cannot be moved into the table.
  auto active = std::make_shared<CCActiveLogMsgMap::Active>(OrEmpty(Module), OrEmpty(Case),
                                                            ToLevel(LogLevel), OrEmpty(LogChannel));
  // Tested before registering, so a message that would be dropped uses up no key and its object is
  // freed on return.
  if (!active->msg.WillBeLogged()) return ToHandle(CCActiveLogMsgMap::kNullMsgKey);
  return ToHandle(ActiveLogMsgs().Register(std::move(active)));
}

void OrxLogMsgAddTextStr(OrxLogMsgHandle msg, const char* Text) {
  OnMessage(msg, [&](OrxLogMsg& m) { m << OrEmpty(Text); });
}
void OrxLogMsgAddTextChar(OrxLogMsgHandle msg, char Value) {
  // The parameter's type picks the << overload: 'A' appends the letter here, while 65 through
  // OrxLogMsgAddTextInt appends digits.
  OnMessage(msg, [&](OrxLogMsg& m) { m << Value; });
}
void OrxLogMsgAddTextInt(OrxLogMsgHandle msg, int Value) {
  OnMessage(msg, [&](OrxLogMsg& m) { m << Value; });
}
void OrxLogMsgAddTextDbl(OrxLogMsgHandle msg, double Value) {
  OnMessage(msg, [&](OrxLogMsg& m) { m << Value; });
}
void OrxLogMsgAddTextFloat(OrxLogMsgHandle msg, float Value) {
  OnMessage(msg, [&](OrxLogMsg& m) { m << Value; });
}

int OrxLogMsgAddParamCharEx(OrxLogMsgHandle msg, const char* Name, char Value,
                            int CopyValueToMsgText, int CopyParamNameToMsgText) {
  return AddParam(msg, Name, Value, CopyValueToMsgText, CopyParamNameToMsgText);
}
int OrxLogMsgAddParamStrEx(OrxLogMsgHandle msg, const char* Name, const char* Value,
                           int CopyValueToMsgText, int CopyParamNameToMsgText) {
  return AddParam(msg, Name, OrEmpty(Value), CopyValueToMsgText, CopyParamNameToMsgText);
}
int OrxLogMsgAddParamIntEx(OrxLogMsgHandle msg, const char* Name, int Value, int CopyValueToMsgText,
                           int CopyParamNameToMsgText) {
  return AddParam(msg, Name, Value, CopyValueToMsgText, CopyParamNameToMsgText);
}
int OrxLogMsgAddParamDblEx(OrxLogMsgHandle msg, const char* Name, double Value,
                           int CopyValueToMsgText, int CopyParamNameToMsgText) {
  return AddParam(msg, Name, Value, CopyValueToMsgText, CopyParamNameToMsgText);
}
int OrxLogMsgAddParamFloatEx(OrxLogMsgHandle msg, const char* Name, float Value,
                             int CopyValueToMsgText, int CopyParamNameToMsgText) {
  return AddParam(msg, Name, Value, CopyValueToMsgText, CopyParamNameToMsgText);
}

int OrxLogMsgAddParamChar(OrxLogMsgHandle msg, const char* Name, char Value) {
  return OrxLogMsgAddParamCharEx(msg, Name, Value, 0, 0);
}
int OrxLogMsgAddParamStr(OrxLogMsgHandle msg, const char* Name, const char* Value) {
  return OrxLogMsgAddParamStrEx(msg, Name, Value, 0, 0);
}
int OrxLogMsgAddParamInt(OrxLogMsgHandle msg, const char* Name, int Value) {
  return OrxLogMsgAddParamIntEx(msg, Name, Value, 0, 0);
}
int OrxLogMsgAddParamDbl(OrxLogMsgHandle msg, const char* Name, double Value) {
  return OrxLogMsgAddParamDblEx(msg, Name, Value, 0, 0);
}
int OrxLogMsgAddParamFloat(OrxLogMsgHandle msg, const char* Name, float Value) {
  return OrxLogMsgAddParamFloatEx(msg, Name, Value, 0, 0);
}

void OrxLogMsgSetLogLevel(OrxLogMsgHandle msg, int LogLevel) {
  OnMessage(msg, [&](OrxLogMsg& m) { m.SetLogLevel(ToLevel(LogLevel)); });
}
void OrxLogMsgAddLogLevel(OrxLogMsgHandle msg, int LogLevel) {
  // Keeps the bits already set: a message at LEVEL_INFO (1) given LEVEL_ERROR (4) ends at 5, where
  // OrxLogMsgSetLogLevel would leave 4.
  OnMessage(msg, [&](OrxLogMsg& m) { m.AddLogLevel(ToLevel(LogLevel)); });
}
int OrxLogMsgGetLogLevel(OrxLogMsgHandle msg) {
  return WithMessage(msg, 0, [](OrxLogMsg& m) { return int{m.GetLogLevel()}; });
}

// The fallback makes Result a const char*, so a pointer and not a copy goes out, and the message's
// lock is already released when the caller reads it. Read or copy the text before sending or
// cancelling, since Finish ends the table's ownership.
const char* OrxLogMsgGetTimeAsString(OrxLogMsgHandle msg) {
  return WithMessage(msg, "", [](OrxLogMsg& m) { return m.GetTimeAsString(); });
}
const char* OrxLogMsgGetModule(OrxLogMsgHandle msg) {
  return WithMessage(msg, "", [](OrxLogMsg& m) { return m.GetModule(); });
}
const char* OrxLogMsgGetCase(OrxLogMsgHandle msg) {
  return WithMessage(msg, "", [](OrxLogMsg& m) { return m.GetCase(); });
}
const char* OrxLogMsgGetText(OrxLogMsgHandle msg) {
  return WithMessage(msg, "", [](OrxLogMsg& m) { return m.GetText(); });
}
const char* OrxLogMsgGetLogChannelName(OrxLogMsgHandle msg) {
  return WithMessage(msg, "", [](OrxLogMsg& m) { return m.GetLogChannelName(); });
}

int OrxLogMsgWillBeLogged(OrxLogMsgHandle msg) {
  return WithMessage(msg, 0, [](OrxLogMsg& m) { return ToInt(m.WillBeLogged()); });
}
int OrxLogMsgWillBeLoggedTo(OrxLogMsgHandle msg, const char* LogChannelName) {
  return WithMessage(
      msg, 0, [&](OrxLogMsg& m) { return ToInt(m.WillBeLoggedTo(OrEmpty(LogChannelName))); });
}
int OrxLogMsgIsNullLogMsg(OrxLogMsgHandle msg) {
  // Falls back to 1, unlike the other queries: a handle without a registered message counts as a
  // null message.
  return WithMessage(msg, 1, [](OrxLogMsg& m) { return ToInt(m.IsNullLogMsg()); });
}

int OrxLogMsgSend(OrxLogMsgHandle msg) {
  return Finish(msg, [](OrxLogMsg& m) { m.Send(); });
}
int OrxLogMsgCancel(OrxLogMsgHandle msg) {
  return Finish(msg, [](OrxLogMsg& m) { m.Cancel(); });
}
