#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/shipping/CCLogAdapterShipping.h"

// Output of a channel whose "LogDestination" is "JOURNAL": every message as one entry of the
// journal's native protocol (JournalFormat.h), a datagram to the socket "JournalSocket" (default
// /run/systemd/journal/socket). An entry too large for a datagram goes as a sealed memory file
// passed with SCM_RIGHTS, in an empty datagram. SYSLOG_IDENTIFIER is the application name.
//
// Messages the socket did not take (no journal running, its queue full for too long) stay
// pending under the channel's buffering strategy and go first at the next write. The engine's
// registration notices are not sent. Threads: as the base class.
class CCLogAdapterJournal : public CCLogAdapterShipping {
 public:
  explicit CCLogAdapterJournal(const CCLogAdapterArgs& args);

  // Reads "JournalSocket", then the base settings.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;

 protected:
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;

 private:
  bool SendEntry();

  std::string m_socketPath;
  std::string m_entry;
};
