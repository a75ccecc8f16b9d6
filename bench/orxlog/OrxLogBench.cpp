// OrxLog through its public C++ interface, as an application uses it: one channel writing KLF
// records, or text lines made from the built-in TXT template; or one KLF channel per producer
// thread. Channels keep every file of the run (no pruning) and start a new file only after about
// 1 GB, so that every message of a run stays countable.
#include <orxloglib2/OrxLogLib.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

// Channels opened by the one-channel-per-thread configuration: more than any run has producers.
constexpr int kMaxChannels = 32;

std::string ChannelName(int index) {
  return "Bench" + std::to_string(index);
}

// channels 1: every producer sends to "Bench0"; more: each producer thread takes a channel of
// its own at its first message.
class OrxLogLogger final : public BenchLogger {
 public:
  OrxLogLogger(const char* destination, int channels)
      : m_destination(destination), m_channelCount(channels) {}
  ~OrxLogLogger() override { GetOrxLogLib().Deinitialize(); }

  bool Open(const std::string& directory, std::string& error) override {
    const std::string configPath = directory + "/bench.kcf";
    if (!WriteConfig(configPath, directory)) {
      error = "cannot write " + configPath;
      return false;
    }
    OrxLogLib& library = GetOrxLogLib();
    if (!library.Initialize("OrxBench", configPath.c_str())) {
      error = library.GetLastErrorDescription();
      return false;
    }
    for (int index = 0; index < m_channelCount; ++index) {
      OrxOutputLogChannel* channel = library.OpenLogChannel(ChannelName(index).c_str());
      if (channel == nullptr) {
        error = library.GetLastErrorDescription();
        return false;
      }
      m_channels.push_back(channel);
    }
    return true;
  }
  void Log(std::uint32_t id) override {
    OrxLogMsg message = ThreadChannel().CreateLogMsg(kModule, kCase, LEVEL_INFO);
    message << kText << kIdMarker << static_cast<int>(id);
    message.Send();
  }
  // Closing the channels writes what is pending and ends their threads; the library itself is
  // shut down afterwards, outside the measured time, like the peers' process-wide state.
  void Close() override {
    for (int index = 0; index < m_channelCount; ++index)
      GetOrxLogLib().CloseLogChannel(ChannelName(index).c_str());
  }

 private:
  OrxOutputLogChannel& ThreadChannel() {
    if (m_channelCount == 1) return *m_channels.front();
    thread_local int index = m_nextChannel.fetch_add(1) % m_channelCount;
    return *m_channels[static_cast<std::size_t>(index)];
  }

  bool WriteConfig(const std::string& path, const std::string& directory) const {
    std::ofstream config(path);
    config << "[StdLog]\n"
           << "LogDirectory = " << directory << "/stdlog\n";
    for (int index = 0; index < m_channelCount; ++index) {
      config << "[" << ChannelName(index) << "]\n"
             << "LogDestination = " << m_destination << "\n"
             << "LogDirectory = " << directory << "/" << ChannelName(index) << "\n"
             << "LogMaxFileSizeKB = 1000000\n"
             << "LogMaxFiles = 0\n"
             << "PreRegisteredModules = " << kModule << "\n"
             << "PreRegisteredCases = " << kCase << "\n";
    }
    return static_cast<bool>(config.flush());
  }

  const char* m_destination;
  int m_channelCount;
  std::vector<OrxOutputLogChannel*> m_channels;
  std::atomic<int> m_nextChannel{0};
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"orxlog-klf", [] { return std::make_unique<OrxLogLogger>("KLF", 1); }},
                       {"orxlog-txt", [] { return std::make_unique<OrxLogLogger>("TXT", 1); }},
                       {"orxlog-klf-channels",
                        [] { return std::make_unique<OrxLogLogger>("KLF", kMaxChannels); }}});
}
