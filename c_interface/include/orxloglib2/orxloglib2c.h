/* OrxLog flat C interface (liborxloglib2c.so).
 *
 * The same engine as the C++ interface <orxloglib2/OrxLogLib.h>, offered as plain C functions so
 * that C programs and any language able to call C can log. The header compiles as C99 and as C++
 * and needs no other header of the library.
 *
 * Three kinds of things appear here:
 *   - the library: there is one per process and no handle for it; every OrxLogLib... function acts
 *     on it. Call OrxLogLibInitialize() with a configuration file first and
 *     OrxLogLibDeinitialize() at the end.
 *   - channels: OrxLogChannelHandle values returned by OrxLogLibOpenLogChannel() and
 *     OrxLogLibGetLogChannel(). The library owns them. A handle stands for the channel of its name
 *     until OrxLogLibDeinitialize(); every call finds that channel again, so a channel closed
 *     meanwhile gives the "not open" results. NULL, and a handle kept across
 *     OrxLogLibDeinitialize(), are accepted everywhere and give the default in brackets. Channel
 *     functions may be called from any thread, also while another thread de-initialises.
 *   - messages: OrxLogMsgHandle values returned by the create functions. A handle stays registered
 *     from its create call until OrxLogMsgSend(), OrxLogMsgCancel() or OrxLogLibDeinitialize();
 *     the caller frees nothing. Every message function accepts NULL, the null message handle and
 *     handles that are no longer registered: it then does nothing and returns the default given
 *     in brackets in its comment. Handle values are never reused within a process, so a handle
 *     kept after sending can never reach another message.
 *
 * Conventions:
 *   - Booleans are int: results are 0 or 1; any non-zero argument means true.
 *   - Levels are int bit sets of OrxLogLevel values (LEVEL_INFO | LEVEL_ERROR ...).
 *   - Module and case names are cut to their first 1024 bytes. A channel numbers at most 65535
 *     module names and 65535 case names (its own "LOG" and notice cases included); messages
 *     with names beyond that are written without a name.
 *   - Strings are NUL-terminated bytes. Returned strings are owned by the library, the channel or
 *     the message and must not be freed; a message's strings stay valid while the message is
 *     registered and the field is not changed. Functions that have nothing to read return "",
 *     never NULL, except where NULL is documented. A NULL string argument counts as "".
 *   - Functions without a level argument use LEVEL_INFO; those without a channel use "StdLog".
 *   - Nothing is reported through errno or exceptions; failures of the library functions leave
 *     the library's last error (OrxLogLibGetLastErrorCode / OrxLogLibGetLastErrorDescription).
 *
 * Thread-safety: any thread may call any function. One message handle must not be used by two
 * threads at the same time. Initialise, de-initialise, open and close channels from one thread at
 * a time.
 */
#ifndef ORXLOGLIB2_ORXLOGLIB2C_H
#define ORXLOGLIB2_ORXLOGLIB2C_H

/* Default visibility on both sides: the library exports these names, and code built with
 * -fvisibility=hidden still refers to them as the shared library's symbols. */
#define ORXLOGLIB2C_API __attribute__((visibility("default")))

/* Level bits of a log message; combine them with |. The C++ interface defines the same
 * enumeration with the same values under the same guard, so a C++ file may include both headers
 * in either order. */
#ifndef ORXLOGLIB2_LEVELS_DEFINED
#define ORXLOGLIB2_LEVELS_DEFINED
#ifdef __cplusplus
enum OrxLogLevel : int { LEVEL_INFO = 1, LEVEL_WARNING = 2, LEVEL_ERROR = 4, LEVEL_ALARM = 8 };
#else
typedef enum OrxLogLevel {
  LEVEL_INFO = 1,
  LEVEL_WARNING = 2,
  LEVEL_ERROR = 4,
  LEVEL_ALARM = 8
} OrxLogLevel;
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open output channel; owned by the library. */
typedef struct OrxLogChannelTag* OrxLogChannelHandle;
/* A registered log message; owned by the library's table of active messages. */
typedef struct OrxLogMsgTag* OrxLogMsgHandle;

/* ---- Library ------------------------------------------------------------------------------ */

/* Reads ConfigFile over the built-in defaults and opens the channel "StdLog". 1 when the library
 * is initialised (also when it already was); 0 with the last error set. */
ORXLOGLIB2C_API int OrxLogLibInitialize(const char* AppName, const char* ConfigFile);
/* Sends every registered message that was neither sent nor cancelled (oldest first, with the text
 * "\n-----\nWarning: Logmessage not sent/cancelled explicitely" and LEVEL_WARNING added), drops
 * all message handles, then closes every channel and stops the engine. Returns 1. */
ORXLOGLIB2C_API int OrxLogLibDeinitialize(void);
ORXLOGLIB2C_API int OrxLogLibIsInitialized(void);
/* The configuration file given to OrxLogLibInitialize; "" when none. */
ORXLOGLIB2C_API const char* OrxLogLibGetConfigFile(void);
/* Opens the channel described by the configuration section of that name and returns it; an open
 * channel is returned again. NULL on failure, with the last error set. */
ORXLOGLIB2C_API OrxLogChannelHandle OrxLogLibOpenLogChannel(const char* LogChannelName);
/* Writes what is pending and stops the channel; 1 also for an unknown name. "StdLog" can only be
 * closed by OrxLogLibDeinitialize (0, last error -1200). */
ORXLOGLIB2C_API int OrxLogLibCloseLogChannel(const char* LogChannelName);
ORXLOGLIB2C_API int OrxLogLibIsLogChannelOpen(const char* LogChannelName);
/* The open channel of that name, NULL when it is not open. */
ORXLOGLIB2C_API OrxLogChannelHandle OrxLogLibGetLogChannel(const char* LogChannelName);
/* Closes the channel (writing what is pending), waits 500 ms and opens it again. Returns what the
 * open returned: the channel, or NULL with the last error set. Blocks the caller for 500 ms. */
ORXLOGLIB2C_API OrxLogChannelHandle OrxLogLibFlushLogChannel(const char* LogChannelName);
/* The last error of the process: the code (negative) and English text of the most recent failure
 * of a library function, on any thread; 0 and "" when there was none. A successful
 * OrxLogLibInitialize clears it; no other success does, so read it right after the failed call.
 * The text belongs to the library and is replaced by the next failure on any thread, which can
 * invalidate the pointer: copy it when other threads may fail meanwhile. */
ORXLOGLIB2C_API int OrxLogLibGetLastErrorCode(void);
ORXLOGLIB2C_API const char* OrxLogLibGetLastErrorDescription(void);
/* Starts a program, or opens a document with its default application. 1 on success. */
ORXLOGLIB2C_API int OrxLogLibRunApplication(const char* Application, const char* ParameterString,
                                            const char* DefaultWorkingDir);
/* A value of the per-user or machine-wide settings store: NULL when the key does not exist, ""
 * when the value does not. The text is overwritten by the next call of the same function. */
ORXLOGLIB2C_API const char* OrxLogLibGetRegistrySettingCurrentUser(const char* KeyName,
                                                                   const char* ValueName);
ORXLOGLIB2C_API const char* OrxLogLibGetRegistrySettingLocalMachine(const char* KeyName,
                                                                    const char* ValueName);

/* ---- Quick logging: create, fill and send one message; no handle is made ------------------- */

/* LEVEL_INFO on "StdLog". Nothing happens when the channel is not open.
 * A C++ file that also includes <orxloglib2/OrxLogLib.h> sees two QuickLog functions, and a call
 * with three arguments is ambiguous there. Call this one as QuickLogEx(Module, Case, Text,
 * LEVEL_INFO, "StdLog"), which does the same, and the C++ one with its level argument given:
 * QuickLog(Module, Case, Text, LEVEL_INFO). */
ORXLOGLIB2C_API void QuickLog(const char* Module, const char* Case, const char* Text);
ORXLOGLIB2C_API void QuickLogEx(const char* Module, const char* Case, const char* Text,
                                int LogLevel, const char* LogChannel);
/* On the given channel. 1 when the channel is open, also when its module or case filter or the
 * level drops the message (configuration, not a failure); 0 when the channel is closed (0). */
ORXLOGLIB2C_API int OrxLogChannelQuickLog(OrxLogChannelHandle channel, const char* Module,
                                          const char* Case, const char* Text);
ORXLOGLIB2C_API int OrxLogChannelQuickLogEx(OrxLogChannelHandle channel, const char* Module,
                                            const char* Case, const char* Text, int LogLevel);

/* ---- Channels (a NULL or stale channel gives the default in brackets) ---------------------- */

ORXLOGLIB2C_API const char* OrxLogChannelGetName(OrxLogChannelHandle channel); /* ("") */
ORXLOGLIB2C_API int OrxLogChannelIsOpen(OrxLogChannelHandle channel);          /* (0) */
/* The file the channel writes now, "" when none. The text is the calling thread's copy, valid
 * until that thread calls this function again. */
ORXLOGLIB2C_API const char* OrxLogChannelGetCurrentLogFile(OrxLogChannelHandle channel); /* ("") */
/* Also hands every message of this channel to the named channel (not transitively). */
ORXLOGLIB2C_API int OrxLogChannelAddForward(OrxLogChannelHandle channel,
                                            const char* ForwardLogChannelName); /* (0) */
ORXLOGLIB2C_API int OrxLogChannelRemoveForward(OrxLogChannelHandle channel,
                                               const char* ForwardLogChannelName); /* (0) */
/* OrxLogMsgCreateEx on the channel's name with LEVEL_INFO or the given level. A NULL channel
 * gives NULL, not the null message handle. */
ORXLOGLIB2C_API OrxLogMsgHandle OrxLogChannelCreateLogMsg(OrxLogChannelHandle channel,
                                                          const char* Module, const char* Case);
ORXLOGLIB2C_API OrxLogMsgHandle OrxLogChannelCreateLogMsgEx(OrxLogChannelHandle channel,
                                                            const char* Module, const char* Case,
                                                            int LogLevel);

/* ---- Message creation ---------------------------------------------------------------------- */

/* OrxLogMsgCreateEx with LEVEL_INFO and "StdLog". */
ORXLOGLIB2C_API OrxLogMsgHandle OrxLogMsgCreate(const char* Module, const char* Case);
/* Starts a message on the named open channel and registers it. When the message would not be
 * logged (library not initialised, channel not open, filtered out) the result is the null message
 * handle, one fixed non-NULL value that every message function treats as unregistered. */
ORXLOGLIB2C_API OrxLogMsgHandle OrxLogMsgCreateEx(const char* Module, const char* Case,
                                                  int LogLevel, const char* LogChannel);

/* ---- Messages (an unregistered handle gives the default in brackets) ----------------------- */

/* Append to the text: a string, a character, a decimal integer, a floating value with six
 * significant digits. Nothing changes once the message is sent or cancelled. */
ORXLOGLIB2C_API void OrxLogMsgAddTextStr(OrxLogMsgHandle msg, const char* Text);
ORXLOGLIB2C_API void OrxLogMsgAddTextChar(OrxLogMsgHandle msg, char Value);
ORXLOGLIB2C_API void OrxLogMsgAddTextInt(OrxLogMsgHandle msg, int Value);
ORXLOGLIB2C_API void OrxLogMsgAddTextDbl(OrxLogMsgHandle msg, double Value);
ORXLOGLIB2C_API void OrxLogMsgAddTextFloat(OrxLogMsgHandle msg, float Value);

/* Add a named parameter, listed after the text when the message is sent. CopyValueToMsgText
 * also appends the value to the text; CopyParamNameToMsgText appends the name (and "=" before
 * the value when both are set). A name added twice gets both values concatenated. (0) */
ORXLOGLIB2C_API int OrxLogMsgAddParamCharEx(OrxLogMsgHandle msg, const char* Name, char Value,
                                            int CopyValueToMsgText, int CopyParamNameToMsgText);
ORXLOGLIB2C_API int OrxLogMsgAddParamStrEx(OrxLogMsgHandle msg, const char* Name, const char* Value,
                                           int CopyValueToMsgText, int CopyParamNameToMsgText);
ORXLOGLIB2C_API int OrxLogMsgAddParamIntEx(OrxLogMsgHandle msg, const char* Name, int Value,
                                           int CopyValueToMsgText, int CopyParamNameToMsgText);
ORXLOGLIB2C_API int OrxLogMsgAddParamDblEx(OrxLogMsgHandle msg, const char* Name, double Value,
                                           int CopyValueToMsgText, int CopyParamNameToMsgText);
ORXLOGLIB2C_API int OrxLogMsgAddParamFloatEx(OrxLogMsgHandle msg, const char* Name, float Value,
                                             int CopyValueToMsgText, int CopyParamNameToMsgText);
/* The Ex functions with both flags 0. (0) */
ORXLOGLIB2C_API int OrxLogMsgAddParamChar(OrxLogMsgHandle msg, const char* Name, char Value);
ORXLOGLIB2C_API int OrxLogMsgAddParamStr(OrxLogMsgHandle msg, const char* Name, const char* Value);
ORXLOGLIB2C_API int OrxLogMsgAddParamInt(OrxLogMsgHandle msg, const char* Name, int Value);
ORXLOGLIB2C_API int OrxLogMsgAddParamDbl(OrxLogMsgHandle msg, const char* Name, double Value);
ORXLOGLIB2C_API int OrxLogMsgAddParamFloat(OrxLogMsgHandle msg, const char* Name, float Value);

/* Replace the level bits, or add bits. Nothing changes once the message is sent or cancelled. */
ORXLOGLIB2C_API void OrxLogMsgSetLogLevel(OrxLogMsgHandle msg, int LogLevel);
ORXLOGLIB2C_API void OrxLogMsgAddLogLevel(OrxLogMsgHandle msg, int LogLevel);
ORXLOGLIB2C_API int OrxLogMsgGetLogLevel(OrxLogMsgHandle msg); /* (0) */

/* The message's fields. ("") */
ORXLOGLIB2C_API const char* OrxLogMsgGetTimeAsString(OrxLogMsgHandle msg);
ORXLOGLIB2C_API const char* OrxLogMsgGetModule(OrxLogMsgHandle msg);
ORXLOGLIB2C_API const char* OrxLogMsgGetCase(OrxLogMsgHandle msg);
ORXLOGLIB2C_API const char* OrxLogMsgGetText(OrxLogMsgHandle msg);
ORXLOGLIB2C_API const char* OrxLogMsgGetLogChannelName(OrxLogMsgHandle msg);

/* 1 while the message is unsent, uncancelled and the library initialised. (0) */
ORXLOGLIB2C_API int OrxLogMsgWillBeLogged(OrxLogMsgHandle msg);
/* As OrxLogMsgWillBeLogged, and the message is addressed to the named channel. (0) */
ORXLOGLIB2C_API int OrxLogMsgWillBeLoggedTo(OrxLogMsgHandle msg, const char* LogChannelName);
ORXLOGLIB2C_API int OrxLogMsgIsNullLogMsg(OrxLogMsgHandle msg); /* (1) */

/* Send hands the message to its channels; Cancel drops it unsent. Either way the handle is
 * unregistered afterwards. 1 whenever the handle was registered, whatever the engine answered. */
ORXLOGLIB2C_API int OrxLogMsgSend(OrxLogMsgHandle msg);   /* (0) */
ORXLOGLIB2C_API int OrxLogMsgCancel(OrxLogMsgHandle msg); /* (0) */

#ifdef __cplusplus
}
#endif

#endif /* ORXLOGLIB2_ORXLOGLIB2C_H */
