/*
 * Turns the name of a contract case into calls of the C interface and hands back the outcome as a
 * number. Setup initialises the library and fills three channel handles shared by the cases, so it
 * must succeed before a case runs, and teardown de-initialises the library afterwards.
 */
#include "ContractCases.h"

#include <string.h>

#include "orxloglib2/orxloglib2c.h"

static OrxLogChannelHandle s_open;
static OrxLogChannelHandle s_filtered;
/* Keeps its value after the channel is closed, which is what the closed-channel and null-message
   cases need. */
static OrxLogChannelHandle s_closed;

/* Closed is closed only once all three opens have succeeded. On failure after initialisation the
   library stays initialised, so teardown is still needed. */
int ContractCasesSetUp(const char* configFile) {
  if (!OrxLogLibInitialize("Contracts", configFile)) return 0;
  s_open = OrxLogLibOpenLogChannel("Open");
  s_filtered = OrxLogLibOpenLogChannel("Filtered");
  s_closed = OrxLogLibOpenLogChannel("Closed");
  return s_open && s_filtered && s_closed && OrxLogLibCloseLogChannel("Closed");
}

void ContractCasesTearDown(void) {
  OrxLogLibDeinitialize();
}

/* The first send uses up the handle; only the result of the second is returned. */
static long StaleMessageSend(void) {
  OrxLogMsgHandle message = OrxLogChannelCreateLogMsg(s_open, "M", "C");
  OrxLogMsgSend(message);
  return OrxLogMsgSend(message);
}

/* The first open is meant to fail and the next two calls to succeed, so the code shows what
   success does to an earlier error. */
static long LastErrorAfterSuccess(void) {
  OrxLogLibOpenLogChannel("NoSuchSection");
  OrxLogLibOpenLogChannel("Open");
  OrxLogChannelQuickLog(s_open, "M", "C", "t");
  return OrxLogLibGetLastErrorCode();
}

int ContractCaseRun(const char* name, long* result) {
  if (strcmp(name, "quicklog_open_channel") == 0) {
    *result = OrxLogChannelQuickLog(s_open, "Allowed", "C", "t");
  } else if (strcmp(name, "quicklog_filtered_channel") == 0) {
    *result = OrxLogChannelQuickLog(s_filtered, "Other", "C", "t");
  } else if (strcmp(name, "quicklog_closed_channel") == 0) {
    *result = OrxLogChannelQuickLog(s_closed, "Allowed", "C", "t");
  } else if (strcmp(name, "quicklog_null_channel") == 0) {
    *result = OrxLogChannelQuickLog(NULL, "Allowed", "C", "t");
  } else if (strcmp(name, "null_message_is_null") == 0) {
    *result = OrxLogMsgIsNullLogMsg(OrxLogChannelCreateLogMsg(s_closed, "M", "C"));
  } else if (strcmp(name, "null_message_send") == 0) {
    *result = OrxLogMsgSend(OrxLogChannelCreateLogMsg(s_closed, "M", "C"));
  } else if (strcmp(name, "stale_message_send") == 0) {
    *result = StaleMessageSend();
  } else if (strcmp(name, "last_error_after_success") == 0) {
    *result = LastErrorAfterSuccess();
  } else {
    /* An unknown name leaves *result untouched. */
    return 0;
  }
  return 1;
}
