#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/shipping/CCLogAdapterShipping.h"
#include "engine/shipping/SyslogFormat.h"

// Output of a channel whose "LogDestination" is "SYSLOG": every message as one syslog message
// (SyslogFormat.h) in the form "SyslogFormat" names (TRADITIONAL, what local daemons parse out
// of the box, the default for LOCAL; RFC5424, the default for UDP and TCP), to a syslog
// collector, over the transport "SyslogTransport" names:
//   LOCAL  datagrams to the local syslog socket "SyslogSocket" (default /dev/log)
//   UDP    datagrams to "SyslogHost":"SyslogPort"
//   TCP    a stream to "SyslogHost":"SyslogPort", RFC 6587 octet-counting framing
// Datagrams are bounded to 65000 bytes, traditional messages on the local socket to 8000 bytes
// (what local daemons take by default): a longer text is cut and ends in
// " [cut: the text had <n> bytes]". Over UDP a datagram the socket refuses (ENOBUFS, or
// ECONNREFUSED after the collector's port was found closed) counts as dropped, in the next
// dropped-messages note; what the network loses is not seen. UDP never spools.
//
// Messages the transport did not take stay pending (under the channel's buffering strategy) and
// go first at the next write, after connecting again. A TCP connect waits at most 5 s for the
// collector's answer; one that does not answer in time is unreachable like a refusing one. Over TCP
// a message counts as written once the kernel has taken all of its bytes; before each batch the
// connection is checked for a close or reset the collector already sent, so that a collector that
// went away since the last batch (a restart) is reconnected to before anything is written into the
// dead connection. Bytes the collector's kernel accepted but the collector never read are lost to
// plain syslog over TCP, which has no acknowledgements. The engine's registration notices are not
// sent.
//
// Threads: as the base class; CurrentOutput ("tcp://host:port", "udp://host:port" or the
// socket path) from any thread.
class CCLogAdapterSyslog : public CCLogAdapterShipping {
 public:
  explicit CCLogAdapterSyslog(const CCLogAdapterArgs& args);

  // Reads the syslog keys; an invalid value keeps the previous settings and sets the error text
  // (at construction it makes Open fail). A change of transport or address reconnects.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  // Fails with the reason when the settings are invalid; an unreachable collector is not a
  // failure (the messages wait).
  bool Open(std::int16_t& errorCode, std::string& errorText) override;
  // Writes the dropped-messages note (the batch loop's only single write).
  bool WriteMessage(CCBaseLog& message) override;

 protected:
  // UDP keeps nothing: a datagram is never confirmed, so the spool would promise nothing more.
  bool SpoolsAtClose() const override;
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;

 private:
  enum class Transport { Local, Udp, Tcp };
  struct Settings {
    Transport transport = Transport::Local;
    std::string socketPath;
    std::string host;
    int port = 0;
    int facility = 1;
    bool traditional = true;  // the traditional form, else RFC 5424
    bool operator==(const Settings&) const = default;
  };
  static bool ReadSettings(const CCRegionSet& regions, const std::string& channel,
                           Settings& settings, std::string& error);
  std::string Describe() const;

  bool Connect();
  bool Fail(const std::string& reason);
  bool SendStream(std::span<CCBaseLog* const> messages, std::size_t& written);
  bool SendDatagrams(std::span<CCBaseLog* const> messages, std::size_t& written);
  // Appends the message in the configured form, bounded to maxBytes when not 0.
  void AppendMessage(std::string& out, const ShippedMessage& message, std::size_t maxBytes) const;
  // The message as one datagram into m_buffer, its text cut and marked when too large.
  void FormatDatagram(CCBaseLog& message);

  Settings m_settings;
  std::string m_settingsError;
  SyslogOrigin m_origin;
  std::string m_buffer;
  std::string m_cutText;
  bool m_writingNote = false;
  std::vector<std::size_t> m_frameEnds;  // end offset in m_buffer of each framed message
};
