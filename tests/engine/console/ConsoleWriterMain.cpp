// Logs a fixed set of messages through the channel "Con" of the configuration file given as the
// first argument, for the console tests, which run it on a terminal and on a pipe. A second
// argument N sends N filler messages first and, once everything is sent, writes a byte to file
// descriptor 3 (the test reads the console only then).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <orxloglib2/OrxLogLib.h>

int main(int argc, char** argv) {
  if ((argc != 2 && argc != 3) || !GetOrxLogLib().Initialize("ConsoleWriter", argv[1])) return 2;
  OrxOutputLogChannel* channel = GetOrxLogLib().OpenLogChannel("Con");
  if (channel == nullptr) {
    std::fprintf(stderr, "%s\n", GetOrxLogLib().GetLastErrorDescription());
    return 3;
  }
  const int flood = argc == 3 ? std::atoi(argv[2]) : 0;
  for (int i = 0; i < flood; ++i)
    channel->CreateLogMsg("Fill", "Fill", LEVEL_INFO) << "filler " << i;
  {
    OrxLogMsg message = channel->CreateLogMsg("Shop", "Order", LEVEL_INFO);
    message << "order placed";
    message.AddParam("amount", 12.5);
    message.AddParam("who", "ann");
  }
  channel->CreateLogMsg("Shop", "Stock", LEVEL_WARNING) << "stock low";
  channel->CreateLogMsg("Net", "Down", LEVEL_ERROR) << "link down";
  channel->CreateLogMsg("Net", "Fire", LEVEL_ALARM) << "fire";
  channel->CreateLogMsg("Evil\x1b[2J", "Title", LEVEL_INFO) << "title \x1b]0;pwned\x07 set";
  if (flood > 0 && write(3, "s", 1) != 1) return 4;
  GetOrxLogLib().Deinitialize();
  return 0;
}
