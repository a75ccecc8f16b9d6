/* A C program that logs through liborxloglib2c.
 *
 *   orxlog_c_example <config file> [count]
 *
 * Initialises the library from the configuration file, opens the channel "StdLog", sends count
 * messages (default 10) with parameters, leaves one message unsent on purpose (de-initialising
 * sends it with a warning), and prints the file it wrote. Exit status 0 on success. */
#include <stdio.h>
#include <stdlib.h>

#include <orxloglib2/orxloglib2c.h>

int main(int argc, char** argv) {
  OrxLogChannelHandle channel;
  OrxLogMsgHandle forgotten;
  int count = argc > 2 ? atoi(argv[2]) : 10;
  int i;
  if (argc < 2) {
    fprintf(stderr, "usage: %s <config file> [count]\n", argv[0]);
    return 2;
  }
  if (!OrxLogLibInitialize("orxlog_c_example", argv[1])) {
    fprintf(stderr, "cannot initialise: %d %s\n", OrxLogLibGetLastErrorCode(),
            OrxLogLibGetLastErrorDescription());
    return 1;
  }
  channel = OrxLogLibGetLogChannel("StdLog");
  for (i = 0; i < count; ++i) {
    OrxLogMsgHandle msg =
        OrxLogChannelCreateLogMsgEx(channel, "Example", "Loop", i % 2 ? LEVEL_INFO : LEVEL_WARNING);
    OrxLogMsgAddTextStr(msg, "message ");
    OrxLogMsgAddTextInt(msg, i);
    OrxLogMsgAddParamIntEx(msg, "index", i, 0, 0);
    OrxLogMsgAddParamDbl(msg, "ratio", i / 4.0);
    OrxLogMsgSend(msg);
  }
  QuickLogEx("Example", "Quick", "one call, no handle", LEVEL_ERROR, "StdLog");
  forgotten = OrxLogMsgCreate("Example", "Forgotten");
  OrxLogMsgAddTextStr(forgotten, "never sent explicitly");

  printf("%s\n", OrxLogChannelGetCurrentLogFile(channel));
  OrxLogLibDeinitialize();
  return 0;
}
