// glog writing INFO records to its log file (buffered; nothing on the standard error stream).
#include <glog/logging.h>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

class GlogLogger final : public BenchLogger {
 public:
  bool Open(const std::string& directory, std::string& /*error*/) override {
    FLAGS_logtostderr = false;
    FLAGS_alsologtostderr = false;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    FLAGS_max_log_size = 2048;  // MB (glog takes values below 4096): one file for the run
    google::InitGoogleLogging("orxbench");
    google::SetLogDestination(google::GLOG_INFO, (directory + "/glog.").c_str());
    google::SetLogSymlink(google::GLOG_INFO, "");
    return true;
  }
  void Log(std::uint32_t id) override {
    LOG(INFO) << kModule << ' ' << kCase << ' ' << kText << kIdMarker << id;
  }
  void Close() override {
    google::FlushLogFiles(google::GLOG_INFO);
    google::ShutdownGoogleLogging();
  }
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv, {{"glog", [] { return std::make_unique<GlogLogger>(); }}});
}
