/*
 * Takes the C interface from initialise to de-initialise in plain C; a parameter, send or
 * de-initialise call that does not return 1 is counted, and the run goes on.
 */
#include "NatsFromC.h"

#include <stdio.h>

#include <orxloglib2/orxloglib2c.h>

int LogThroughC(const char* configFile, int count) {
  OrxLogChannelHandle channel;
  int failures = 0;
  int i;
  if (OrxLogLibInitialize("CNats", configFile) != 1) return -1;
  channel = OrxLogLibOpenLogChannel("Ship");
  /* The library is already initialised here, so this exit has to de-initialise it too. */
  if (channel == NULL) {
    OrxLogLibDeinitialize();
    return -1;
  }
  for (i = 0; i < count; ++i) {
    char text[32];
    OrxLogMsgHandle msg = OrxLogChannelCreateLogMsgEx(channel, "C", "Num", LEVEL_ERROR);
    snprintf(text, sizeof text, "c message %d", i);
    OrxLogMsgAddTextStr(msg, text);
    if (OrxLogMsgAddParamInt(msg, "n", i) != 1) ++failures;
    if (OrxLogMsgSend(msg) != 1) ++failures;
  }
  if (OrxLogLibDeinitialize() != 1) ++failures;
  return failures;
}
