/* Scenarios of the C interface, compiled as C99 to prove the header and the exports serve C. */
#include "CScenarios.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "orxloglib2/orxloglib2c.h"

/* A passing check leaves the log as it was. The caller must pass in text that is already
   terminated, because strlen finds the place to append. That place is at most 4095, so snprintf
   has room for at least its terminator and cuts a long message short; failures still counts checks
   whose text no longer fits. */
static void Check(OrxCheckLog* log, int ok, const char* what, int line) {
  size_t used;
  if (ok) return;
  ++log->failures;
  used = strlen(log->text);
  snprintf(log->text + used, sizeof log->text - used, "line %d: %s\n", line, what);
}

/* Needs a variable named log in the calling function. The condition is stringised unexpanded, so a
   failure shows LEVEL_ERROR by name and not by value. */
#define CHECK(cond) Check(log, (cond) != 0, #cond, __LINE__)
/* The null test comes first because strcmp must not be given NULL. The actual expression is
   evaluated twice, so pass only calls that can be repeated without effect. */
#define CHECK_TEXT(actual, expected)                                                          \
  Check(log, (actual) != NULL && strcmp((actual), (expected)) == 0, #actual " == " #expected, \
        __LINE__)

/* Every message function on a handle that is not registered gives its default. */
static void CheckUnregistered(OrxCheckLog* log, OrxLogMsgHandle msg) {
  /* These two calls give no result to check. The empty text and level 0 read back below show that
     they changed nothing. */
  OrxLogMsgAddTextStr(msg, "ignored");
  OrxLogMsgSetLogLevel(msg, LEVEL_ERROR);
  CHECK(OrxLogMsgIsNullLogMsg(msg) == 1);
  CHECK_TEXT(OrxLogMsgGetText(msg), "");
  CHECK_TEXT(OrxLogMsgGetModule(msg), "");
  CHECK_TEXT(OrxLogMsgGetTimeAsString(msg), "");
  CHECK(OrxLogMsgGetLogLevel(msg) == 0);
  CHECK(OrxLogMsgAddParamStr(msg, "n", "v") == 0);
  CHECK(OrxLogMsgAddParamIntEx(msg, "n", 1, 1, 1) == 0);
  CHECK(OrxLogMsgWillBeLogged(msg) == 0);
  CHECK(OrxLogMsgWillBeLoggedTo(msg, "StdLog") == 0);
  CHECK(OrxLogMsgSend(msg) == 0);
  CHECK(OrxLogMsgCancel(msg) == 0);
}

/* Must run before any successful initialisation. The configuration file is unused here; the
   parameter only keeps the signature the same as that of the other scenarios. */
void RunHandlesBeforeInitialize(OrxCheckLog* log, const char* configFile) {
  OrxLogMsgHandle nullMsg = OrxLogMsgCreate("Mod", "Case");
  (void)configFile;
  CHECK(OrxLogLibIsInitialized() == 0);
  /* The null message is a real, non-NULL handle value, and the next check shows that a failed
     create with other arguments gives the same one. */
  CHECK(nullMsg != NULL);
  CHECK(OrxLogMsgCreateEx("Mod", "Case", LEVEL_ERROR, "StdLog") == nullMsg);
  CheckUnregistered(log, NULL);
  CheckUnregistered(log, nullMsg);
  /* A value that no create call returned has to give the defaults too, just like NULL and the null
     message. */
  CheckUnregistered(log, (OrxLogMsgHandle)(uintptr_t)0x5a5a5a5a);

  CHECK_TEXT(OrxLogChannelGetName(NULL), "");
  CHECK_TEXT(OrxLogChannelGetCurrentLogFile(NULL), "");
  CHECK(OrxLogChannelIsOpen(NULL) == 0);
  CHECK(OrxLogChannelAddForward(NULL, "StdLog") == 0);
  CHECK(OrxLogChannelRemoveForward(NULL, "StdLog") == 0);
  CHECK(OrxLogChannelQuickLog(NULL, "Mod", "Case", "text") == 0);
  CHECK(OrxLogChannelQuickLogEx(NULL, "Mod", "Case", "text", LEVEL_ERROR) == 0);
  /* With a NULL channel the result is plain NULL, not the shared null message handle obtained
     above. */
  CHECK(OrxLogChannelCreateLogMsg(NULL, "Mod", "Case") == NULL);
  CHECK(OrxLogChannelCreateLogMsgEx(NULL, "Mod", "Case", LEVEL_ERROR) == NULL);

  CHECK(OrxLogLibOpenLogChannel("StdLog") == NULL);
  /* Read straight after the failed open, since the failed initialisation below replaces -1009 with
     -1000. */
  CHECK(OrxLogLibGetLastErrorCode() == -1009);
  CHECK(OrxLogLibInitialize("CTest", NULL) == 0);
  CHECK(OrxLogLibGetLastErrorCode() == -1000);
  CHECK(OrxLogLibIsInitialized() == 0);
  /* De-initialising reports success even though the library never became initialised. */
  CHECK(OrxLogLibDeinitialize() == 1);
}

void RunMessageLifecycle(OrxCheckLog* log, const char* configFile) {
  OrxLogChannelHandle audit;
  OrxLogMsgHandle msg, later;
  CHECK(OrxLogLibInitialize("CTest", configFile) == 1);
  /* Audit is not open yet, so the message is null; the same kind of call further down gives a
     usable message once the channel is open. */
  CHECK(OrxLogMsgIsNullLogMsg(OrxLogMsgCreateEx("Mod", "Case", LEVEL_INFO, "Audit")) == 1);
  audit = OrxLogLibOpenLogChannel("Audit");
  CHECK(audit != NULL);

  msg = OrxLogChannelCreateLogMsgEx(audit, "Mod", "Text", LEVEL_WARNING);
  CHECK(OrxLogMsgIsNullLogMsg(msg) == 0);
  CHECK(OrxLogMsgWillBeLogged(msg) == 1);
  CHECK(OrxLogMsgWillBeLoggedTo(msg, "Audit") == 1);
  /* The message belongs to Audit and no forward has been added, so StdLog will not get it. */
  CHECK(OrxLogMsgWillBeLoggedTo(msg, "StdLog") == 0);
  CHECK_TEXT(OrxLogMsgGetModule(msg), "Mod");
  CHECK_TEXT(OrxLogMsgGetCase(msg), "Text");
  /* The time differs from run to run, so only its length of 19 characters is compared. */
  CHECK(strlen(OrxLogMsgGetTimeAsString(msg)) == strlen("07.03.2012 14:05:09"));
  CHECK(OrxLogMsgGetLogLevel(msg) == LEVEL_WARNING);

  /* The pieces are joined without separators: "a", "b", "-3", "2.5" and "0.125" become
     "ab-32.50.125". Both fractions are exact in binary, so no rounding digits appear. */
  OrxLogMsgAddTextStr(msg, "a");
  OrxLogMsgAddTextChar(msg, 'b');
  OrxLogMsgAddTextInt(msg, -3);
  OrxLogMsgAddTextDbl(msg, 2.5);
  OrxLogMsgAddTextFloat(msg, 0.125f);
  CHECK_TEXT(OrxLogMsgGetText(msg), "ab-32.50.125");
  /* The short forms accept the parameter but leave the text alone, as the repeated text check
     shows. */
  CHECK(OrxLogMsgAddParamStr(msg, "s", "x") == 1);
  CHECK(OrxLogMsgAddParamFloat(msg, "f", 2.0f) == 1);
  CHECK_TEXT(OrxLogMsgGetText(msg), "ab-32.50.125");
  /* The first flag puts the value into the text and the second the name: both give "n=5", the
     value alone gives "z", the name alone gives "d". */
  CHECK(OrxLogMsgAddParamIntEx(msg, "n", 5, 7, -1) == 1); /* any non-zero flag is true */
  CHECK(OrxLogMsgAddParamCharEx(msg, "c", 'z', 1, 0) == 1);
  CHECK(OrxLogMsgAddParamDblEx(msg, "d", 1.5, 0, 1) == 1);
  CHECK_TEXT(OrxLogMsgGetText(msg), "ab-32.50.125n=5zd");

  /* Adding combines the new level with the present one, so WARNING and ERROR together read as 6,
     while setting replaces whatever was there. */
  OrxLogMsgAddLogLevel(msg, LEVEL_ERROR);
  CHECK(OrxLogMsgGetLogLevel(msg) == 6);
  OrxLogMsgSetLogLevel(msg, LEVEL_ALARM);
  CHECK(OrxLogMsgGetLogLevel(msg) == LEVEL_ALARM);

  CHECK(OrxLogMsgSend(msg) == 1);
  /* Sending ends the handle's life: the same value now behaves as if it had never been registered,
     and a second send gives 0. */
  CheckUnregistered(log, msg);

  later = OrxLogMsgCreateEx("Mod", "Cancelled", LEVEL_INFO, "Audit");
  CHECK(later != msg); /* a handle value is never given out twice */
  CHECK(OrxLogMsgCancel(later) == 1);
  CheckUnregistered(log, later);
  CHECK(OrxLogLibDeinitialize() == 1);
}

/* Leaves two messages neither sent nor cancelled when the library is de-initialised, next to one
   that was sent properly. */
void RunForgottenMessages(OrxCheckLog* log, const char* configFile) {
  OrxLogMsgHandle first, second, sent;
  CHECK(OrxLogLibInitialize("CTest", configFile) == 1);
  first = OrxLogMsgCreate("Sweep", "First");
  sent = OrxLogMsgCreate("Sweep", "Sent");
  second = OrxLogMsgCreateEx("Sweep", "Second", LEVEL_ERROR, "StdLog");
  /* The texts are added in another order than the messages were created, so the two orders can be
     told apart in the output. */
  OrxLogMsgAddTextStr(second, "second");
  OrxLogMsgAddTextStr(first, "first");
  OrxLogMsgAddTextStr(sent, "sent");
  CHECK(OrxLogMsgSend(sent) == 1);
  /* Pending messages do not make de-initialisation fail, and their handles are unregistered
     afterwards. */
  CHECK(OrxLogLibDeinitialize() == 1);
  CHECK(OrxLogLibIsInitialized() == 0);
  CheckUnregistered(log, first);
  CheckUnregistered(log, second);
}

void RunChannelFunctions(OrxCheckLog* log, const char* configFile) {
  OrxLogChannelHandle std, audit;
  CHECK(OrxLogLibInitialize("CTest", configFile) == 1);
  CHECK_TEXT(OrxLogLibGetConfigFile(), configFile);
  /* StdLog is available without an explicit open, and opening it again below returns the same
     handle. */
  std = OrxLogLibGetLogChannel("StdLog");
  CHECK_TEXT(OrxLogChannelGetName(std), "StdLog");
  CHECK(OrxLogChannelIsOpen(std) == 1);
  CHECK(OrxLogLibOpenLogChannel("StdLog") == std);
  CHECK(OrxLogLibCloseLogChannel("StdLog") == 0);
  /* Code and description both belong to the refused close just above, so no other library call
     that could fail may come between them. */
  CHECK(OrxLogLibGetLastErrorCode() == -1200);
  CHECK_TEXT(OrxLogLibGetLastErrorDescription(),
             "Logchannel 'StdLog' cannot be closed explicitely. (Use 'OrxLogLib::Deinitialize()')");
  CHECK(OrxLogLibOpenLogChannel("NoSection") == NULL);
  CHECK(OrxLogLibGetLastErrorCode() == -1101);
  CHECK_TEXT(OrxLogLibGetLastErrorDescription(),
             "Config file does not contain a section for logchannel 'NoSection'");
  CHECK(OrxLogLibFlushLogChannel("NoSection") == NULL);
  CHECK(OrxLogLibGetRegistrySettingCurrentUser("Software\\NoOrg\\NoApp\\Group", "V") == NULL);

  audit = OrxLogLibOpenLogChannel("Audit");
  CHECK(OrxLogLibIsLogChannelOpen("Audit") == 1);
  QuickLog("Quick", "Std", "to StdLog");
  QuickLogEx("Quick", "Ex", "to Audit", LEVEL_ALARM, "Audit");
  CHECK(OrxLogChannelQuickLog(std, "Quick", "Channel", "on StdLog") == 1);
  /* The forward is in force only until it is removed two lines below, so just the "on both" entry
     is sent while it exists. */
  CHECK(OrxLogChannelAddForward(audit, "StdLog") == 1);
  CHECK(OrxLogChannelQuickLogEx(audit, "Quick", "Forwarded", "on both", LEVEL_ERROR) == 1);
  CHECK(OrxLogChannelRemoveForward(audit, "StdLog") == 1);

  CHECK(OrxLogLibCloseLogChannel("Audit") == 1);
  CHECK(OrxLogLibIsLogChannelOpen("Audit") == 0);
  CHECK(OrxLogLibGetLogChannel("Audit") == NULL);
  /* The handle kept from before the close can still be passed in: it reports a closed channel and
     creates null messages. */
  CHECK(OrxLogChannelIsOpen(audit) == 0);
  CHECK(OrxLogMsgIsNullLogMsg(OrxLogChannelCreateLogMsg(audit, "Mod", "Case")) == 1);
  CHECK(OrxLogLibDeinitialize() == 1);
}
