/*
 * Checks the records that SystemLog sends, using a local datagram socket in a temporary directory
 * as the receiver. The socket must be bound before the first report, as there is nothing to send
 * to otherwise. Each test then reports a message, reads the record back and compares its priority,
 * time, ident, process id and text.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <string>

#include "engine/platform/SystemLog.h"
#include "support/TempDir.h"

namespace {

using orx::platform::SystemLog;
using orx::platform::SystemLogSeverity;

// A datagram socket standing in for the system log.
class FakeLogSocket {
 public:
  explicit FakeLogSocket(const std::string& path) : m_fd(socket(AF_UNIX, SOCK_DGRAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is left free, so the path stays terminated even when it
    // is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_bound = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~FakeLogSocket() { close(m_fd); }
  bool Bound() const { return m_bound; }
  std::string Receive() const {
    // Larger than the longest record expected here, 8192 bytes of text plus the header, since a
    // datagram that does not fit loses its tail.
    std::string buffer(16384, '\0');
    // Does not wait, so a missing record shows up as "(nothing)" instead of hanging the test.
    const ssize_t size = recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    return size < 0 ? std::string("(nothing)") : buffer.substr(0, static_cast<std::size_t>(size));
  }

 private:
  int m_fd;
  bool m_bound = false;
};

TEST(SystemLog, SendsOneRecordPerReportWithSeverityAndIdent) {
  TempDir dir;
  FakeLogSocket log(dir / "log");
  ASSERT_TRUE(log.Bound());
  const SystemLog systemLog("OrxLogLib", dir / "log");
  const std::string pid = std::to_string(getpid());

  // A syslog priority is facility times 8 plus severity. With the user facility, 1, errors (3)
  // give 11, warnings (4) give 12 and information (6) gives 14.
  const struct {
    SystemLogSeverity severity;
    const char* priority;
  } cases[] = {{SystemLogSeverity::Error, "<11>"},
               {SystemLogSeverity::Warning, "<12>"},
               {SystemLogSeverity::Information, "<14>"}};
  for (const auto& c : cases) {
    // The %s must arrive unchanged, which shows that the message is not used as a format string.
    ASSERT_TRUE(systemLog.Report(c.severity, "Cannot create or open logfile: \"/x/%s.klf\"!"));
    const std::string record = log.Receive();
    EXPECT_TRUE(std::regex_match(
        record, std::regex(std::string(c.priority) +
                           "[A-Z][a-z]{2} [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] "
                           "OrxLogLib\\[" +
                           pid +
                           "\\]: Cannot create or open logfile: "
                           "\"/x/%s\\.klf\"!")))
        << record;
  }
}

TEST(SystemLog, ShortensLongMessagesAndFailsWithoutALogSocket) {
  TempDir dir;
  FakeLogSocket log(dir / "log");
  ASSERT_TRUE(log.Bound());
  const SystemLog systemLog("OrxLogLib", dir / "log");
  ASSERT_TRUE(systemLog.Report(SystemLogSeverity::Error, std::string(20000, 'm')));
  const std::string record = log.Receive();
  // The first colon followed by a blank ends the header, as the colons in the time have none. What
  // remains is the text, cut from 20000 to 8192 characters.
  EXPECT_EQ(record.size() - record.find(": ") - 2, 8192u);

  EXPECT_FALSE(SystemLog("OrxLogLib", dir / "nowhere").Report(SystemLogSeverity::Error, "lost"));
  // A Unix socket path holds about 100 characters, so this one cannot be addressed at all.
  EXPECT_FALSE(
      SystemLog("OrxLogLib", dir / std::string(200, 'p')).Report(SystemLogSeverity::Error, "x"));
}

}  // namespace
