// OrxLog through its public C++ interface, as an application uses it: one channel writing KLF
// records, or text lines made from the built-in TXT template. The channel keeps every file of
// the run (no pruning) and starts a new file only after about 1 GB, so that every message of a
// run stays countable.
#include <orxloglib2/OrxLogLib.h>

#include <fstream>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

constexpr const char* kChannel = "Bench";

class OrxLogLogger final : public BenchLogger {
 public:
  explicit OrxLogLogger(const char* destination) : m_destination(destination) {}
  ~OrxLogLogger() override { GetOrxLogLib().Deinitialize(); }

  bool Open(const std::string& directory, std::string& error) override {
    const std::string configPath = directory + "/bench.kcf";
    if (!WriteConfig(configPath, directory)) {
      error = "cannot write " + configPath;
      return false;
    }
    OrxLogLib& library = GetOrxLogLib();
    if (library.Initialize("OrxBench", configPath.c_str())) {
      m_channel = library.OpenLogChannel(kChannel);
    }
    if (m_channel == nullptr) error = library.GetLastErrorDescription();
    return m_channel != nullptr;
  }
  void Log(std::uint32_t id) override {
    OrxLogMsg message = m_channel->CreateLogMsg(kModule, kCase, LEVEL_INFO);
    message << kText << kIdMarker << static_cast<int>(id);
    message.Send();
  }
  // Closing the channel writes what is pending and ends its thread; the library itself is shut
  // down afterwards, outside the measured time, like the peers' process-wide state.
  void Close() override { GetOrxLogLib().CloseLogChannel(kChannel); }

 private:
  bool WriteConfig(const std::string& path, const std::string& directory) const {
    std::ofstream config(path);
    config << "[StdLog]\n"
           << "LogDirectory = " << directory << "/stdlog\n"
           << "[" << kChannel << "]\n"
           << "LogDestination = " << m_destination << "\n"
           << "LogDirectory = " << directory << "\n"
           << "LogMaxFileSizeKB = 1000000\n"
           << "LogMaxFiles = 0\n"
           << "PreRegisteredModules = " << kModule << "\n"
           << "PreRegisteredCases = " << kCase << "\n";
    return static_cast<bool>(config.flush());
  }

  const char* m_destination;
  OrxOutputLogChannel* m_channel = nullptr;
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"orxlog-klf", [] { return std::make_unique<OrxLogLogger>("KLF"); }},
                       {"orxlog-txt", [] { return std::make_unique<OrxLogLogger>("TXT"); }}});
}
