/*
 * Parses the command line and, unless that already settles the exit code, executes it.
 */
#include "log_server/CServiceModule.h"

int main(int argc, char** argv) {
  CServiceModule::Options options;
  int exitCode = 0;
  if (!CServiceModule::ParseCommandLine(argc, argv, options, exitCode)) return exitCode;
  return CServiceModule::Execute(options);
}
