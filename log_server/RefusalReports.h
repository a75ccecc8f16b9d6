#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Rate-limits the report lines of refused connections: at most one line per peer (a user or a
// TCP host) per interval, so that a peer reconnecting in a loop cannot fill the server's report.
// The refusals in between are counted, and the count goes out with the peer's next reported
// refusal or, when the peer stops, with Flush once the interval has passed. Memory stays bounded
// by the peers refused within the last interval. Not thread-safe: the serving thread owns it.
class RefusalReports {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RefusalReports(Clock::duration interval = std::chrono::seconds(1))
      : m_interval(interval) {}

  // A connection of peer was refused at now, with the report line line: line (followed by the
  // count of refusals not reported since the last one) when it is to be reported, else "".
  std::string Refused(const std::string& peer, const std::string& line, Clock::time_point now);
  // One line per peer whose counted refusals have waited an interval; forgets peers not refused
  // within the last interval.
  std::vector<std::string> Flush(Clock::time_point now);
  // When Flush next has a line to give; nothing while no refusal is counted.
  std::optional<Clock::time_point> NextFlush() const;

 private:
  struct Peer {
    Clock::time_point reported;
    std::size_t unreported = 0;
  };

  Clock::duration m_interval;
  std::map<std::string, Peer> m_peers;
};
