/* A C program that logs into the log server, the counterpart of SvrcomClient.cpp through the flat
 * C interface: count numbered messages "<name> <i>" (module <name>, case "Seq") on "ToServer".
 *   svrcom_client_c <config> <name> <count> <pause microseconds> */

#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <orxloglib2/orxloglib2c.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: svrcom_client_c <config> <name> <count> <pause us>\n");
    return 2;
  }
  const char* name = argv[2];
  const long count = atol(argv[3]);
  const long pause = atol(argv[4]);
  struct timespec delay = {pause / 1000000, (pause % 1000000) * 1000};
  if (!OrxLogLibInitialize(name, argv[1])) {
    fprintf(stderr, "%d %s\n", OrxLogLibGetLastErrorCode(), OrxLogLibGetLastErrorDescription());
    return 1;
  }
  OrxLogChannelHandle channel = OrxLogLibOpenLogChannel("ToServer");
  if (channel == NULL) {
    fprintf(stderr, "%d %s\n", OrxLogLibGetLastErrorCode(), OrxLogLibGetLastErrorDescription());
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    char text[128];
    snprintf(text, sizeof(text), "%s %ld", name, i);
    OrxLogChannelQuickLog(channel, name, "Seq", text);
    if (pause > 0) nanosleep(&delay, NULL);
  }
  OrxLogLibDeinitialize();
  return 0;
}
