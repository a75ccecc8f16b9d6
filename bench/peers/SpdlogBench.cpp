// spdlog's file logger, synchronous and asynchronous (one worker thread, a queue of 8192 entries,
// producers block when it is full), with a pattern that writes time, level, logger name and text.
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%f %l %n %v";
constexpr std::size_t kAsyncQueueEntries = 8192;

class SpdlogLogger final : public BenchLogger {
 public:
  explicit SpdlogLogger(bool async) : m_async(async) {}

  bool Open(const std::string& directory, std::string& error) override {
    try {
      auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(directory + "/spdlog.log");
      if (m_async) {
        m_pool = std::make_shared<spdlog::details::thread_pool>(kAsyncQueueEntries, 1);
        m_logger = std::make_shared<spdlog::async_logger>(kModule, sink, m_pool,
                                                          spdlog::async_overflow_policy::block);
      } else {
        m_logger = std::make_shared<spdlog::logger>(kModule, sink);
      }
      m_logger->set_pattern(kPattern);
      m_logger->set_level(spdlog::level::info);
      return true;
    } catch (const spdlog::spdlog_ex& ex) {
      error = ex.what();
      return false;
    }
  }
  void Log(std::uint32_t id) override { m_logger->info("{} {}{}{}", kCase, kText, kIdMarker, id); }
  // The asynchronous logger's queue is drained and its worker joined when the pool goes.
  void Close() override {
    m_logger->flush();
    m_logger.reset();
    m_pool.reset();
  }

 private:
  bool m_async;
  std::shared_ptr<spdlog::details::thread_pool> m_pool;
  std::shared_ptr<spdlog::logger> m_logger;
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"spdlog-sync", [] { return std::make_unique<SpdlogLogger>(false); }},
                       {"spdlog-async", [] { return std::make_unique<SpdlogLogger>(true); }}});
}
