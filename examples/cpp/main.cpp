// Sends messages with parameters from several threads into the channel "Orders" and one
// QuickLog line per thread into "StdLog", then shuts the library down, which writes everything.
//
// Usage: orxlog_example <config file> [threads] [messages per thread]
#include <orxloglib2/OrxLogLib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <config file> [threads] [messages per thread]\n", argv[0]);
    return 2;
  }
  int threadCount = argc > 2 ? std::atoi(argv[2]) : 4;
  int perThread = argc > 3 ? std::atoi(argv[3]) : 500;

  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("OrxLogExample", argv[1])) {
    std::fprintf(stderr, "Initialize: %d %s\n", library.GetLastErrorCode(),
                 library.GetLastErrorDescription());
    return 1;
  }
  OrxOutputLogChannel* orders = library.OpenLogChannel("Orders");
  if (orders == nullptr) {
    std::fprintf(stderr, "OpenLogChannel: %d %s\n", library.GetLastErrorCode(),
                 library.GetLastErrorDescription());
    library.Deinitialize();
    return 1;
  }

  std::atomic<int> sent{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threadCount; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i) {
        OrxLogMsg message = orders->CreateLogMsg("Worker", "Order", LEVEL_INFO);
        message << "orxlog-example message";
        message.AddParam("thread", t);
        message.AddParam("item", i);
        if (message.Send()) ++sent;
      }
      QuickLog("Worker", "Done", ("orxlog-example thread " + std::to_string(t)).c_str());
    });
  }
  for (std::thread& worker : workers) worker.join();
  library.Deinitialize();
  std::printf("sent %d\n", sent.load());
  return sent == threadCount * perThread ? 0 : 1;
}
