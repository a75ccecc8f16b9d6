#pragma once

#include <cstdint>

// Abstract base of every log message object, and the behaviour of the shared null message.
//
// Applications hold messages through OrxLogMsg handles; the engine's output adapters read a sent
// message through the getters below. Every operation of the base class does nothing: the one
// process-wide null message (Null()) is an instance of this class, stands for "no message",
// is never deleted and answers "" for every text and -1 for its level.
//
// Texts returned by the getters are owned by the message and stay valid while a holder keeps the
// message and the field does not change (the time text until the next GetTimeAsString).
class CCBaseLog {
 public:
  CCBaseLog();
  CCBaseLog(const CCBaseLog&) = delete;
  CCBaseLog& operator=(const CCBaseLog&) = delete;
  virtual ~CCBaseLog();

  // Holder count. Release returns the remaining count; whoever brings it to 0 deletes the object.
  // The null message answers 1 to both and is never deleted.
  virtual void AddRef();
  virtual int Release();
  virtual int GetRefCount();

  virtual std::int16_t GetLogLevel();
  // The time stamp in local time as "dd.mm.yyyy HH:MM:SS", in a buffer of the message: for the
  // application's thread. Writer threads format GetTime() themselves.
  virtual const char* GetTimeAsString();
  virtual const char* GetModule();
  virtual const char* GetCase();
  virtual const char* GetText();
  virtual const char* GetLogChannelName();

  virtual void SetLogLevel(std::int16_t level);
  virtual void AddLogLevel(std::int16_t level);

  // Appends to the text (nothing once the message is sent or cancelled); return this object.
  virtual CCBaseLog* AppendFloat(float value);
  virtual CCBaseLog* AppendDouble(double value);
  virtual CCBaseLog* AppendInt(int value);
  virtual CCBaseLog* AppendText(const char* text);
  virtual CCBaseLog* AppendChar(char value);

  // Adds a named parameter; optionally copies the value, and "name=" before it, into the text.
  virtual bool AddParamFloat(const char* name, float value, bool copyValueToMsgText,
                             bool copyParamNameToMsgText);
  virtual bool AddParamDouble(const char* name, double value, bool copyValueToMsgText,
                              bool copyParamNameToMsgText);
  virtual bool AddParamInt(const char* name, int value, bool copyValueToMsgText,
                           bool copyParamNameToMsgText);
  virtual bool AddParamText(const char* name, const char* value, bool copyValueToMsgText,
                            bool copyParamNameToMsgText);
  virtual bool AddParamChar(const char* name, char value, bool copyValueToMsgText,
                            bool copyParamNameToMsgText);

  virtual bool Send();
  virtual bool Cancel();
  virtual bool WillBeLogged();
  virtual bool WillBeLoggedTo(const char* channelName);
  virtual bool IsNullLogMsg();
  // Replaces the time stamp (seconds since 1970 UTC).
  virtual void SetTime(std::int64_t secondsSince1970);

  // The time stamp in seconds since 1970 UTC (creation time unless SetTime replaced it).
  std::int64_t GetTime() const { return m_time; }

  // The process-wide null message.
  static CCBaseLog& Null();

 protected:
  std::int64_t m_time = 0;
};
