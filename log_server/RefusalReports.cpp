/*
 * Keeps for a peer the time of its last report and the number of refusals held back since. Refused
 * either returns a line or raises that number, Flush turns numbers that have waited an interval
 * into lines, and NextFlush gives the earliest time one is due.
 */
#include "log_server/RefusalReports.h"

namespace {

std::string NotReported(std::size_t count, const std::string& peer) {
  return std::to_string(count) + (count == 1 ? " refusal" : " refusals") + " of " + peer +
         " not reported";
}

}  // namespace

std::string RefusalReports::Refused(const std::string& peer, const std::string& line,
                                    Clock::time_point now) {
  const auto [entry, first] = m_peers.try_emplace(peer, Peer{now, 0});
  Peer& state = entry->second;
  // With an interval of 1 s, refusals at 0, 0.3 and 0.6 s give one line and a count of 2, which
  // the line of a refusal at 1.0 s carries.
  if (!first && now - state.reported < m_interval) {
    ++state.unreported;
    return {};
  }
  const std::size_t unreported = state.unreported;
  state = Peer{now, 0};
  return unreported == 0 ? line : line + " (" + NotReported(unreported, peer) + " before)";
}

std::vector<std::string> RefusalReports::Flush(Clock::time_point now) {
  std::vector<std::string> lines;
  for (auto entry = m_peers.begin(); entry != m_peers.end();) {
    Peer& state = entry->second;
    if (now - state.reported < m_interval) {
      ++entry;
    } else if (state.unreported > 0) {
      lines.push_back("Connection limit: " + NotReported(state.unreported, entry->first) +
                      " one by one; connections closed.");
      // This line counts as a report, so the peer stays for another interval before it can be
      // erased.
      state = Peer{now, 0};
      ++entry;
    } else {
      entry = m_peers.erase(entry);
    }
  }
  return lines;
}

std::optional<RefusalReports::Clock::time_point> RefusalReports::NextFlush() const {
  std::optional<Clock::time_point> next;
  for (const auto& [peer, state] : m_peers) {
    if (state.unreported == 0) continue;
    const Clock::time_point due = state.reported + m_interval;
    if (!next || due < *next) next = due;
  }
  return next;
}
