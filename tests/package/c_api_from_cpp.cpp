// A C++ program that uses the flat C interface alone: its header must compile without the C++
// interface's header, and QuickLog must be callable with its three arguments.
#include <orxloglib2/orxloglib2c.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: c_api_from_cpp <configuration file>\n");
    return 2;
  }
  if (!OrxLogLibInitialize("CApiFromCpp", argv[1])) {
    std::fprintf(stderr, "c_api_from_cpp: %s\n", OrxLogLibGetLastErrorDescription());
    return 1;
  }
  QuickLog("Main", "Run", "c-from-cpp quick");
  OrxLogMsgHandle message = OrxLogMsgCreateEx("Main", "Run", LEVEL_WARNING, "StdLog");
  OrxLogMsgAddTextStr(message, "c-from-cpp message");
  OrxLogMsgSend(message);
  OrxLogLibDeinitialize();
  return 0;
}
