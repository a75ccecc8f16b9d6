// A C++ program that includes both interfaces' headers (in the order chosen by
// ORX_C_HEADER_FIRST) and calls each QuickLog the way the headers document.
#ifdef ORX_C_HEADER_FIRST
#include <orxloglib2/OrxLogLib.h>
#include <orxloglib2/orxloglib2c.h>
#else
#include <orxloglib2/OrxLogLib.h>
#include <orxloglib2/orxloglib2c.h>
#endif

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: both_headers <configuration file>\n");
    return 2;
  }
  if (!GetOrxLogLib().Initialize("BothHeaders", argv[1])) {
    std::fprintf(stderr, "both_headers: %s\n", GetOrxLogLib().GetLastErrorDescription());
    return 1;
  }
  QuickLog("Main", "Run", "both-headers c++", LEVEL_INFO);
  QuickLogEx("Main", "Run", "both-headers c", LEVEL_INFO, "StdLog");
  OrxLogLibDeinitialize();
  return 0;
}
