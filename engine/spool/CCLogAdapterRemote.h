#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/logging/CCLogAdapter.h"
#include "engine/spool/ChannelSpool.h"
#include "engine/spool/SpooledMessage.h"

// Base of the outputs that deliver to a peer over a socket (the log server, syslog, the
// journal): what they cannot deliver before their channel closes is never dropped, but kept in
// the channel's spool (ChannelSpool.h) for the next process that opens the same channel of the
// same configuration file.
//
// - Every write first delivers what an earlier process spooled, in order, then the channel's own
//   pending messages (WriteOwn). The spool is taken at the first write (under its lock) and
//   deleted once delivered; one that cannot be read is set aside and reported, never deleted.
// - The closing write ("RemoteCloseTime" ms, default 5000) tries again and again, reconnecting,
//   until everything is delivered or the time is up; 0 makes one attempt. Within that time every
//   wait of the subclass is bounded by the time left (BoundedTimeout).
// - What is still undelivered then (spooled messages, messages sent without confirmation, the
//   dropped-messages note, the pending list) goes to the spool, at most "RemoteSpoolMaxSizeKB"
//   KB: beyond that the channel's strategy decides what goes (UseStrategyDelOldMsg the oldest,
//   otherwise the newest), and a dropped-messages note counts them. The close reports the count
//   and the spool's path in CloseReport and in one system log line.
//
// Threads: as the base class (every operation on the channel's thread).
class CCLogAdapterRemote : public CCLogAdapter {
 public:
  explicit CCLogAdapterRemote(const CCLogAdapterArgs& args);
  ~CCLogAdapterRemote() override;

  // Reads "RemoteCloseTime", "RemoteSpoolMaxSizeKB" and "UseStrategyDelOldMsg", then the base
  // settings.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  void WritePending() final;
  void WriteFinal() final;

  const std::string& SpoolPath() const { return m_spool.Path(); }

 protected:
  // Writes the channel's own messages (and whatever the subclass holds unconfirmed).
  virtual void WriteOwn() = 0;
  // False for a transport whose undelivered messages are not worth keeping (UDP).
  virtual bool SpoolsAtClose() const { return true; }
  // Writes spooled messages in order, as WriteBatch does; the base hands them to WriteBatch.
  virtual bool WriteSpooled(std::span<SpooledMessage* const> messages, std::size_t& written);
  // Messages the subclass sent without a confirmation and keeps for sending again: moved to
  // out as records, in order.
  virtual void TakeUnconfirmed(std::vector<SpoolRecord>& out);
  virtual bool HasUnconfirmed() const { return false; }
  // Gives a record its place in the output's duplicate check (SVRCOM: identity and number).
  virtual void Number(SpoolRecord& record);
  // timeoutMs, or less while closing: at most the time left before the close's deadline (at
  // least 1 ms).
  int BoundedTimeout(int timeoutMs) const;

  // The record of a message's fields (no identity, no number).
  static SpoolRecord RecordOf(CCBaseLog& message);

 private:
  void TakeSpool();
  bool WriteBacklog();
  bool Undelivered();
  void SpoolRest();
  // Drops records beyond the size limit (never the first kept ones: spooled or sent before),
  // replacing them with a dropped-messages note.
  void ApplySizeLimit(std::vector<SpoolRecord>& records, std::size_t kept);
  bool SaveSpool(std::vector<SpoolRecord>& records, std::string& error);
  void Report(const std::string& text);

  ChannelSpool m_spool;
  bool m_spoolTaken = false;       // the first write has looked at the spool
  bool m_backlogFromFile = false;  // the file holds exactly m_backlog (lock held since)
  std::vector<std::unique_ptr<SpooledMessage>> m_backlog;
  std::size_t m_backlogNext = 0;
  int m_closeTimeMs = 5000;
  std::uint64_t m_spoolLimitBytes = std::uint64_t{100} << 20;
  bool m_dropOldest = false;
  std::optional<std::chrono::steady_clock::time_point> m_deadline;
};
