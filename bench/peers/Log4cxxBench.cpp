// log4cxx: a file appender with buffered output (64 KiB), used directly or behind the
// asynchronous appender (blocking when its buffer of 8192 events is full).
#include <log4cxx/asyncappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

constexpr int kFileBufferBytes = 64 * 1024;
constexpr int kAsyncBufferEvents = 8192;

class Log4cxxLogger final : public BenchLogger {
 public:
  explicit Log4cxxLogger(bool async) : m_async(async) {}
  ~Log4cxxLogger() override { log4cxx::LogManager::shutdown(); }

  bool Open(const std::string& directory, std::string& error) override {
    using namespace log4cxx;
    try {
      auto layout =
          std::make_shared<PatternLayout>(LOG4CXX_STR("%d{yyyy-MM-dd HH:mm:ss.SSS} %p %c %m%n"));
      auto file = std::make_shared<FileAppender>(layout, directory + "/log4cxx.log", false, true,
                                                 kFileBufferBytes);
      m_appender = file;
      if (m_async) {
        auto async = std::make_shared<AsyncAppender>();
        async->setBufferSize(kAsyncBufferEvents);
        async->setBlocking(true);
        async->addAppender(file);
        helpers::Pool pool;
        async->activateOptions(pool);
        m_appender = async;
      }
      m_logger = Logger::getLogger(kModule);
      m_logger->setAdditivity(false);
      m_logger->setLevel(Level::getInfo());
      m_logger->addAppender(m_appender);
      return true;
    } catch (const std::exception& ex) {
      error = ex.what();
      return false;
    }
  }
  void Log(std::uint32_t id) override {
    LOG4CXX_INFO(m_logger, kCase << ' ' << kText << kIdMarker << id);
  }
  // Closing the asynchronous appender dispatches what it holds and joins its thread; closing the
  // file appender flushes its buffer.
  void Close() override {
    m_logger->removeAllAppenders();
    m_appender->close();
  }

 private:
  bool m_async;
  log4cxx::LoggerPtr m_logger;
  log4cxx::AppenderPtr m_appender;
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"log4cxx-buffered", [] { return std::make_unique<Log4cxxLogger>(false); }},
                       {"log4cxx-async", [] { return std::make_unique<Log4cxxLogger>(true); }}});
}
