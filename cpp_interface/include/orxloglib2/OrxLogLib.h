// OrxLog C++ interface (liborxloglib2.so).
//
// Applications reach the logging engine through three things:
//   - GetOrxLogLib(): the process-wide library object; Initialize() it with a configuration file,
//     OpenLogChannel() the channels the file describes, Deinitialize() at the end.
//   - OrxOutputLogChannel: one open output channel; CreateLogMsg() starts a message on it.
//   - OrxLogMsg: a handle of one log message. Stream text into it, add named parameters, and
//     Send() it, or let the last handle go out of scope, which sends it.
//
// Nothing here throws. Operations report failure through their results and through the library's
// last error (GetLastErrorCode / GetLastErrorDescription). Returned texts are owned by the object
// that returns them and stay valid until that object changes them again.
//
// The class layouts, the order of the virtual functions and the exported names are the binary
// contract of the library: never reorder or insert virtual functions.
#ifndef ORXLOGLIB2_ORXLOGLIB_H
#define ORXLOGLIB2_ORXLOGLIB_H

#include <charconv>
#include <string>
#include <string_view>

// Default visibility on both sides: the library exports these names, and a program or library
// built with -fvisibility=hidden must still refer to them as the shared library's symbols.
#define ORXLOGLIB2_API __attribute__((visibility("default")))

class CCBaseLog;  // the engine's message object; applications only hold pointers to it
class OrxOutputLogChannel;

// Level bits of a log message; combine them with |. Levels travel as 16-bit signed values and
// -1 is the level of the null message. The fixed underlying type makes every combination of
// bits, and any value a C caller passes, a valid value of the type. The C interface's header
// defines the same enumeration under the same guard, so a file may include both headers.
#ifndef ORXLOGLIB2_LEVELS_DEFINED
#define ORXLOGLIB2_LEVELS_DEFINED
enum OrxLogLevel : int { LEVEL_INFO = 1, LEVEL_WARNING = 2, LEVEL_ERROR = 4, LEVEL_ALARM = 8 };
#endif

// Handle of one log message. A handle never holds a null pointer: without a real message it refers
// to the shared null message, whose operations do nothing, whose getters return "" and whose level
// is -1. Copies share the message; the message is deleted when its last holder lets go, and sent
// first if that holder is a handle and the message was neither sent nor cancelled.
//
// Thread-safety: one handle must not be used from two threads at once; different handles of one
// message may be copied and dropped on different threads.
class ORXLOGLIB2_API OrxLogMsg {
 public:
  OrxLogMsg();                        // the null message
  OrxLogMsg(CCBaseLog* object);       // takes a count on object; null: the null message
  OrxLogMsg(const OrxLogMsg& other);  // shares other's message
  // Creates a message on the named channel; the null message when that channel is not open.
  OrxLogMsg(const char* module, const char* logCase, OrxLogLevel level, const char* channelName);
  // Creates a message on the given channel.
  OrxLogMsg(const char* module, const char* logCase, OrxLogLevel level,
            OrxOutputLogChannel& channel);
  // Sends the message if this handle is its only holder, then releases it.
  virtual ~OrxLogMsg();

  // Both assignments drop the current message without sending it.
  OrxLogMsg& operator=(CCBaseLog* object);
  OrxLogMsg& operator=(const OrxLogMsg& other);

  // Equal when both refer to the same message object (all null handles are equal).
  bool operator==(const OrxLogMsg& other) const;
  bool operator!=(const OrxLogMsg& other) const;

  // Starts a new message on the named channel. The current message is sent first when this
  // handle is its only holder. A channel that is not open gives the null message.
  void Create(const char* module, const char* logCase, OrxLogLevel level, const char* channelName);
  // Starts a new message on the given channel; the current message is dropped unsent.
  void Create(const char* module, const char* logCase, OrxLogLevel level,
              OrxOutputLogChannel& channel);

  // Append to the message text: a character, a text, a decimal integer, or a floating value with
  // six significant digits.
  OrxLogMsg& operator<<(char value);
  OrxLogMsg& operator<<(const char* value);
  OrxLogMsg& operator<<(const int& value);
  OrxLogMsg& operator<<(const double& value);
  OrxLogMsg& operator<<(const float& value);
  // The same for the other integer types (decimal), bool ("true" or "false") and the standard
  // strings (up to their first NUL). Inline: they add nothing to the library's binary interface.
  OrxLogMsg& operator<<(long value) { return AppendDecimal(value); }
  OrxLogMsg& operator<<(long long value) { return AppendDecimal(value); }
  OrxLogMsg& operator<<(unsigned int value) { return AppendDecimal(value); }
  OrxLogMsg& operator<<(unsigned long value) { return AppendDecimal(value); }
  OrxLogMsg& operator<<(unsigned long long value) { return AppendDecimal(value); }
  OrxLogMsg& operator<<(bool value) { return *this << (value ? "true" : "false"); }
  OrxLogMsg& operator<<(const std::string& value) { return *this << value.c_str(); }
  OrxLogMsg& operator<<(std::string_view value) { return *this << std::string(value); }

  // Adds a named parameter. copyValueToMsgText also appends the value to the text, and
  // copyParamNameToMsgText puts "name=" before it. Returns true (also for the null message).
  bool AddParam(const char* name, char value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false);
  bool AddParam(const char* name, const char* value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false);
  bool AddParam(const char* name, const int& value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false);
  bool AddParam(const char* name, const double& value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false);
  bool AddParam(const char* name, const float& value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false);
  // The same for the other integer types (decimal; int64_t and size_t among them) and the
  // standard strings (up to their first NUL). Inline: they add nothing to the library's binary
  // interface.
  bool AddParam(const char* name, long value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddDecimalParam(name, value, copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, long long value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddDecimalParam(name, value, copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, unsigned int value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddDecimalParam(name, value, copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, unsigned long value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddDecimalParam(name, value, copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, unsigned long long value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddDecimalParam(name, value, copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, const std::string& value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddParam(name, value.c_str(), copyValueToMsgText, copyParamNameToMsgText);
  }
  bool AddParam(const char* name, std::string_view value, bool copyValueToMsgText = false,
                bool copyParamNameToMsgText = false) {
    return AddParam(name, std::string(value), copyValueToMsgText, copyParamNameToMsgText);
  }

  void SetLogLevel(OrxLogLevel level);  // replaces the level bits
  void AddLogLevel(OrxLogLevel level);  // adds level bits
  short GetLogLevel();                  // the level bits; -1 for the null message

  // The message's fields; "" for the null message. Owned by the message.
  const char* GetTimeAsString();
  const char* GetModule();
  const char* GetCase();
  const char* GetText();
  const char* GetLogChannelName();

  // Hands the message to every channel it is addressed to; false if already sent or cancelled.
  bool Send();
  // Marks the message done without sending it; this handle then refers to the null message.
  // True when the message was neither sent nor cancelled before.
  bool Cancel();
  // True when the message is real, unsent, uncancelled and the library is initialised.
  bool WillBeLogged();
  // As WillBeLogged, and one of the channels it is addressed to is the named one.
  bool WillBeLoggedTo(const char* channelName);
  bool IsNullLogMsg();
  CCBaseLog* GetBaseLog();  // the message object; never null

 protected:
  void AssignObject(CCBaseLog* object);  // takes a count on object and refers to it
  void ReleaseObject();                  // releases the count; refers to the null message

 private:
  // The longest 64-bit value and its sign, with room for the NUL.
  struct DecimalText {
    char digits[24];
  };
  template <typename Integer>
  static DecimalText Decimal(Integer value) {
    DecimalText text;
    *std::to_chars(text.digits, text.digits + sizeof text.digits - 1, value).ptr = '\0';
    return text;
  }
  template <typename Integer>
  OrxLogMsg& AppendDecimal(Integer value) {
    return *this << static_cast<const char*>(Decimal(value).digits);
  }
  template <typename Integer>
  bool AddDecimalParam(const char* name, Integer value, bool copyValue, bool copyName) {
    return AddParam(name, static_cast<const char*>(Decimal(value).digits), copyValue, copyName);
  }

  CCBaseLog* m_object;
};

// One output channel of the library, as returned by OrxLogLib::OpenLogChannel. The library owns
// it; the pointer stays valid until Deinitialize deletes the channel. Using a pointer kept across
// Deinitialize, or while another thread de-initialises, is the caller's mistake (undefined
// behaviour): code that may race the end of the library names the channel instead (QuickLog,
// OrxLogMsg's constructor and Create with a channel name), which is safe at any moment. Safe to
// use from any thread.
class ORXLOGLIB2_API OrxOutputLogChannel {
 public:
  OrxOutputLogChannel();
  OrxOutputLogChannel(const OrxOutputLogChannel& other);
  OrxOutputLogChannel& operator=(const OrxOutputLogChannel& other);  // copies nothing
  virtual ~OrxOutputLogChannel();

  // Starts a message for the module and case; the null message when no channel accepts it.
  // Module and case names are cut to their first 1024 bytes, here and wherever the engine takes
  // a name. A channel numbers at most 65535 module names and 65535 case names (its own "LOG"
  // and notice cases included); messages with names beyond that are written without a name.
  virtual OrxLogMsg CreateLogMsg(const char* module, const char* logCase, OrxLogLevel level) = 0;
  // Creates, fills and sends one message. True when the channel is open, also when its module
  // or case filter or the message's level drops the message (that is configuration, not a
  // failure); false when the channel is closed. Sets no last error.
  virtual bool QuickLog(const char* module, const char* logCase, const char* text,
                        OrxLogLevel level) = 0;
  virtual const char* GetName() = 0;            // the channel's name
  virtual const char* GetCurrentLogFile() = 0;  // the file being written; "" when none
  // Also hands every message of this channel to the named channel (not transitively).
  virtual bool AddForward(const char* forwardLogChannelName) = 0;
  virtual bool RemoveForward(const char* forwardLogChannelName) = 0;
  virtual bool IsOpen() = 0;
};

// The library. There is one per process, reached through GetOrxLogLib(). Calls may come from any
// thread; initialise, de-initialise, open and close from one thread at a time.
//
// fork(): the parent's library goes on as before. The child starts with the library not
// initialised (the engine's threads do not exist there): its sends are refused and queue nothing,
// channel pointers of the parent's run must not be used, and the child may Initialize afresh with
// a configuration of its own (give it its own log directory: files of the parent's run are still
// being written by the parent). What the parent had queued is written by the parent only.
class ORXLOGLIB2_API OrxLogLib {
 public:
  OrxLogLib();
  OrxLogLib(const OrxLogLib& other);
  OrxLogLib& operator=(const OrxLogLib& other);  // copies nothing
  virtual ~OrxLogLib();

  // Reads the configuration file over the built-in defaults and opens the channel "StdLog".
  // True when initialised (also when it already was); false with the last error set.
  virtual bool Initialize(const char* applicationName, const char* configFileName) = 0;
  // Closes every channel, writing what is pending, and stops the engine's threads. Always true.
  // Senders on other threads may go on meanwhile: a message sent while the library ends is
  // either written or refused. Senders waiting for room in a channel (UseStrategyBlockSend)
  // stop waiting, and what they send is written. Channel pointers are invalid afterwards.
  virtual bool Deinitialize() = 0;
  virtual bool IsInitialized() = 0;
  // Opens the channel described by the configuration section of that name; null on failure with
  // the last error set. Opening an open channel returns it again.
  virtual OrxOutputLogChannel* OpenLogChannel(const char* name) = 0;
  // Writes what is pending and stops the channel; true also for an unknown name. "StdLog" can
  // only be closed by Deinitialize.
  virtual bool CloseLogChannel(const char* name) = 0;
  virtual const char* GetConfigFile() = 0;  // the file given to Initialize; "" when none
  virtual OrxOutputLogChannel* GetLogChannel(const char* name) = 0;  // open channel or null
  // The last error of the process (there is one library object): the code (negative) and the
  // English text of the most recent failure of Initialize, OpenLogChannel or CloseLogChannel, on
  // any thread. A successful Initialize clears it to 0 and ""; no other success clears it, so
  // read it right after a failed call. The text belongs to the library and is replaced by the
  // next failure on any thread, which can invalidate the pointer: copy it when other threads may
  // fail meanwhile.
  virtual short GetLastErrorCode() = 0;
  virtual const char* GetLastErrorDescription() = 0;
  virtual bool IsLogChannelOpen(const char* name) = 0;
  // Starts a program, or opens a document with its default application.
  virtual bool RunApplication(const char* application, const char* parameterString,
                              const char* defaultWorkingDir) = 0;
  // Reads a value of the per-user or the machine-wide settings store. Null when the key does not
  // exist, "" when the value does not. The text stays valid until the next call of the same getter.
  virtual const char* GetRegistrySettingCurrentUser(const char* keyName, const char* valueName) = 0;
  virtual const char* GetRegistrySettingLocalMachine(const char* keyName,
                                                     const char* valueName) = 0;
  // Diagnostic entry kept for the binary layout; returns "".
  virtual const char* DebugCommand(const char* command) = 0;
};

// The process-wide library object.
ORXLOGLIB2_API OrxLogLib& GetOrxLogLib();

// Creates a message on the named channel, appends text, sends it. No effect when the channel is
// not open. A file that also includes <orxloglib2/orxloglib2c.h> sees the C interface's
// QuickLog(Module, Case, Text) too, and a call with three arguments is ambiguous there: call this
// one with its level given, QuickLog(module, logCase, text, LEVEL_INFO), and the C one as
// QuickLogEx(Module, Case, Text, LEVEL_INFO, "StdLog").
ORXLOGLIB2_API void QuickLog(const char* module, const char* logCase, const char* text,
                             OrxLogLevel level = LEVEL_INFO, const char* channelName = "StdLog");

// A check that a sender waiting for room in a channel (UseStrategyBlockSend) calls on its own
// thread about every 50 ms, with no lock of the library held. When it returns false the sender
// stops waiting: its message is queued all the same (the channel holds one message over its
// limit per such sender) and the send returns. One check per process; null (the default) waits
// until there is room. Language bindings use it to let an interrupt reach a program whose sender
// waits on a channel that makes no room. Safe to call from any thread at any time.
using OrxSendWaitCheck = bool (*)(void* context);
ORXLOGLIB2_API void SetOrxSendWaitCheck(OrxSendWaitCheck check, void* context);

#endif  // ORXLOGLIB2_ORXLOGLIB_H
