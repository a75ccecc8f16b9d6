// Boost.Log: a text file sink (no flush per record) with a formatter for time, severity, channel
// and message, fed synchronously or through an asynchronous sink with a bounded queue of 8192
// records that blocks producers when full.
#include <boost/log/attributes/clock.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/block_on_overflow.hpp>
#include <boost/log/sinks/bounded_fifo_queue.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>

#include "bench/common/BenchDriver.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

namespace logging = boost::log;
namespace expr = boost::log::expressions;
namespace sinks = boost::log::sinks;
using Severity = logging::trivial::severity_level;
using Backend = sinks::text_file_backend;
using SyncSink = sinks::synchronous_sink<Backend>;
using AsyncSink =
    sinks::asynchronous_sink<Backend, sinks::bounded_fifo_queue<8192, sinks::block_on_overflow>>;
using Source = logging::sources::severity_channel_logger_mt<Severity, std::string>;

// Open must succeed before Log is called, since it creates the source that Log dereferences. Close
// detaches the sink that Open registered with Boost's process-wide core.
class BoostLogLogger final : public BenchLogger {
 public:
  explicit BoostLogLogger(bool async) : m_async(async) {}

  bool Open(const std::string& directory, std::string& error) override {
    try {
      auto backend =
          boost::make_shared<Backend>(logging::keywords::file_name = directory + "/boost-log.log",
                                      logging::keywords::auto_flush = false);
      // The attribute names and types here must match what the records carry: "TimeStamp" is the
      // global attribute added below, while "Severity" and "Channel" come from the source. A name
      // that does not match would leave its place in the line empty.
      const auto format = expr::stream << expr::format_date_time<boost::posix_time::ptime>(
                                              "TimeStamp", "%Y-%m-%d %H:%M:%S.%f")
                                       << ' ' << expr::attr<Severity>("Severity") << ' '
                                       << expr::attr<std::string>("Channel") << ' '
                                       << expr::smessage;
      if (m_async) {
        m_asyncSink = boost::make_shared<AsyncSink>(backend);
        // The formatter is set before the sink joins the core, so no record can reach the sink
        // unformatted.
        m_asyncSink->set_formatter(format);
        logging::core::get()->add_sink(m_asyncSink);
      } else {
        m_syncSink = boost::make_shared<SyncSink>(backend);
        m_syncSink->set_formatter(format);
        logging::core::get()->add_sink(m_syncSink);
      }
      logging::core::get()->add_global_attribute("TimeStamp", logging::attributes::local_clock());
      // The channel name carries the module, so Log puts only the case and the text into the
      // message. The source is the _mt variant, whose internal locking lets several threads log
      // through this one object.
      m_source = std::make_unique<Source>(logging::keywords::channel = std::string(kModule));
      return true;
    } catch (const std::exception& ex) {
      error = ex.what();
      return false;
    }
  }
  void Log(std::uint32_t id) override {
    // For id 7 the message is "Recv", the fixed text and " msgid=7"; the formatter puts time,
    // severity and "Net" before it.
    BOOST_LOG_SEV(*m_source, Severity::info) << kCase << ' ' << kText << kIdMarker << id;
  }
  // The asynchronous sink's feeding thread is stopped after it has written every queued record.
  void Close() override {
    auto core = logging::core::get();
    if (m_async) {
      // Removing the sink from the core comes first, so that no new record enters the queue while
      // it is being drained.
      core->remove_sink(m_asyncSink);
      m_asyncSink->stop();
      // stop() ends the feeding loop and may leave records queued; this flush then feeds the rest
      // from the calling thread, so it has to follow stop().
      m_asyncSink->flush();
      m_asyncSink.reset();
    } else {
      core->remove_sink(m_syncSink);
      m_syncSink->flush();
      // Letting go of the sink also releases its backend, which closes the file.
      m_syncSink.reset();
    }
  }

 private:
  bool m_async;
  // Open fills just one of the two sink pointers, chosen by m_async. They are separate because the
  // types differ and only the asynchronous sink has stop().
  boost::shared_ptr<SyncSink> m_syncSink;
  boost::shared_ptr<AsyncSink> m_asyncSink;
  std::unique_ptr<Source> m_source;
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"boost-log-sync", [] { return std::make_unique<BoostLogLogger>(false); }},
                       {"boost-log-async", [] { return std::make_unique<BoostLogLogger>(true); }}});
}
