// The two hand-written baselines: one write() system call per message, and the same lines
// collected in a stdio buffer and written with fwrite.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench/common/BenchDriver.h"
#include "bench/peers/PlainLineFormatter.h"

namespace orx::bench {
namespace {

constexpr std::size_t kLineCapacity = 512;

class PlainWriteLogger final : public BenchLogger {
 public:
  bool Open(const std::string& directory, std::string& error) override {
    const std::string path = directory + "/plain-write.log";
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) error = std::strerror(errno);
    return m_fd >= 0;
  }
  // O_APPEND keeps each line whole when several threads write at once.
  void Log(std::uint32_t id) override {
    char line[kLineCapacity];
    const std::size_t length = FormatPlainLine(line, sizeof line, id);
    if (::write(m_fd, line, length) != static_cast<ssize_t>(length)) ++m_failures;
  }
  void Close() override {
    ::close(m_fd);
    m_fd = -1;
    if (m_failures > 0) std::fprintf(stderr, "plain-write: %d short writes\n", m_failures.load());
  }

 private:
  int m_fd = -1;
  std::atomic<int> m_failures{0};
};

class PlainFwriteLogger final : public BenchLogger {
 public:
  bool Open(const std::string& directory, std::string& error) override {
    const std::string path = directory + "/plain-fwrite.log";
    m_file = std::fopen(path.c_str(), "we");
    if (m_file == nullptr) {
      error = std::strerror(errno);
      return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, 64 * 1024);
    return true;
  }
  // stdio locks the stream for each call, so lines of different threads do not mix.
  void Log(std::uint32_t id) override {
    char line[kLineCapacity];
    const std::size_t length = FormatPlainLine(line, sizeof line, id);
    std::fwrite(line, 1, length, m_file);
  }
  void Close() override {
    std::fclose(m_file);
    m_file = nullptr;
  }

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace
}  // namespace orx::bench

int main(int argc, char** argv) {
  using namespace orx::bench;
  return RunBenchMain(argc, argv,
                      {{"plain-write", [] { return std::make_unique<PlainWriteLogger>(); }},
                       {"plain-fwrite", [] { return std::make_unique<PlainFwriteLogger>(); }}});
}
