#include "engine/shipping/CCLogAdapterSyslog.h"

#include <cerrno>

#include "engine/logging/ConfigRead.h"
#include "engine/platform/DatagramSocket.h"
#include "engine/platform/HostName.h"
#include "engine/platform/ProcessId.h"

namespace {

constexpr std::size_t kMaxDatagram = 65000;
// The traditional form on the local socket is cut at the message size local daemons take as
// they come (rsyslog's default maxMessageSize), so that the cut marker reaches the log instead
// of the daemon cutting the message silently (rsyslog takes 8096 bytes; a little room is left).
constexpr std::size_t kMaxLocalTraditional = 8000;
// The UDP send buffer: room for a write period's burst of messages, so that the kernel takes
// them instead of refusing them (it caps the size at net.core.wmem_max).
constexpr int kUdpSendBuffer = 8 << 20;

// A datagram's text that does not fit ends in this marker, with the text's whole size.
std::string CutMarker(std::size_t textSize) {
  return " [cut: the text had " + std::to_string(textSize) + " bytes]";
}
// Bytes framed for one stream write: many messages per system call, bounded memory.
constexpr std::size_t kStreamBatchBytes = std::size_t{256} * 1024;
constexpr int kSendTimeoutMs = 5000;
// A collector that does not answer a TCP connect within this counts as unreachable, so that a
// peer dropping the connection request does not hold the channel's thread for minutes.
constexpr int kConnectTimeoutMs = 5000;

}  // namespace

CCLogAdapterSyslog::CCLogAdapterSyslog(const CCLogAdapterArgs& args) : CCLogAdapterShipping(args) {
  m_origin.channel = GetChannelName();
  CCLogAdapterSyslog::Reconfigure(args.regions, true);
}

bool CCLogAdapterSyslog::ReadSettings(const CCRegionSet& regions, const std::string& channel,
                                      Settings& settings, std::string& error) {
  const std::string transport = ReadString(regions, channel, "SyslogTransport", "LOCAL");
  if (transport == "LOCAL") {
    settings.transport = Transport::Local;
  } else if (transport == "UDP") {
    settings.transport = Transport::Udp;
  } else if (transport == "TCP") {
    settings.transport = Transport::Tcp;
  } else {
    error = "SyslogTransport '" + transport + "' is not LOCAL, UDP or TCP";
    return false;
  }
  settings.socketPath = ReadString(regions, channel, "SyslogSocket", "/dev/log");
  settings.host = ReadString(regions, channel, "SyslogHost", "127.0.0.1");
  settings.port = ReadInt(regions, channel, "SyslogPort", 514);
  settings.facility = ReadInt(regions, channel, "SyslogFacility", 1);
  const std::string format =
      ReadString(regions, channel, "SyslogFormat",
                 settings.transport == Transport::Local ? "TRADITIONAL" : "RFC5424");
  if (format != "TRADITIONAL" && format != "RFC5424") {
    error = "SyslogFormat '" + format + "' is not TRADITIONAL or RFC5424";
    return false;
  }
  settings.traditional = format == "TRADITIONAL";
  if (settings.transport != Transport::Local && (settings.port < 1 || settings.port > 65535)) {
    error = "SyslogPort " + std::to_string(settings.port) + " is not within 1..65535";
    return false;
  }
  if (settings.facility < 0 || settings.facility > 23) {
    error = "SyslogFacility " + std::to_string(settings.facility) + " is not within 0..23";
    return false;
  }
  return true;
}

bool CCLogAdapterSyslog::Reconfigure(const CCRegionSet& regions, bool construction) {
  const bool result = CCLogAdapterRemote::Reconfigure(regions, construction);
  m_origin.appName = GetApplicationName();
  const std::string computer = ReadString(regions, "LoggingApplication", "ComputerName", "");
  m_origin.hostName = computer.empty() ? orx::platform::HostName() : computer;
  Settings settings;
  std::string error;
  if (!ReadSettings(regions, GetChannelName(), settings, error)) {
    if (construction) m_settingsError = error;
    m_errorText = error;
    return result;
  }
  if (!construction && settings == m_settings) return result;
  m_settings = settings;
  m_origin.facility = settings.facility;
  m_socket.Close();
  SetCurrentOutput(Describe());
  return result;
}

std::string CCLogAdapterSyslog::Describe() const {
  const std::string address = m_settings.host + ":" + std::to_string(m_settings.port);
  switch (m_settings.transport) {
    case Transport::Udp:
      return "udp://" + address;
    case Transport::Tcp:
      return "tcp://" + address;
    case Transport::Local:
      break;
  }
  return m_settings.socketPath;
}

// Reports only a settings error found at construction and does not touch the network; connecting
// waits until the first batch. The reason is appended, so text already in errorText survives.
bool CCLogAdapterSyslog::Open(std::int16_t&, std::string& errorText) {
  if (m_settingsError.empty()) return true;
  errorText += m_settingsError;
  return false;
}

bool CCLogAdapterSyslog::WriteMessage(CCBaseLog& message) {
  m_writingNote = true;
  const bool written = CCLogAdapterShipping::WriteMessage(message);
  m_writingNote = false;
  return written;
}

bool CCLogAdapterSyslog::SpoolsAtClose() const {
  return m_settings.transport != Transport::Udp;
}

bool CCLogAdapterSyslog::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  written = 0;
  m_origin.processId = orx::platform::CurrentProcessId();
  if (m_settings.transport == Transport::Tcp) return SendStream(messages, written);
  return SendDatagrams(messages, written);
}

// Returns false in every case, so callers can write "ok || Fail(error)". Closing matters most for
// TCP: after a partly sent frame the same connection must not be used again, because the resend
// begins with a new length prefix that the collector would read as the rest of the old frame.
bool CCLogAdapterSyslog::Fail(const std::string& reason) {
  m_errorText = "Cannot send to syslog " + Describe() + ": " + reason;
  m_socket.Close();
  return false;
}

bool CCLogAdapterSyslog::Connect() {
  // A collector that closed the connection since the last batch: connect afresh before writing.
  if (m_socket.IsValid() && m_settings.transport == Transport::Tcp &&
      orx::platform::StreamPeerClosed(m_socket))
    m_socket.Close();
  if (m_socket.IsValid()) return true;
  std::string error;
  bool connected = false;
  switch (m_settings.transport) {
    case Transport::Local:
      connected = orx::platform::OpenUnixDatagram(m_socket, error);
      break;
    case Transport::Udp:
      connected = orx::platform::ConnectUdp(m_settings.host, m_settings.port, m_socket, error,
                                            kUdpSendBuffer);
      break;
    case Transport::Tcp:
      connected = orx::platform::ConnectTcp(m_settings.host, m_settings.port, m_socket, error,
                                            BoundedTimeout(kConnectTimeoutMs));
      break;
  }
  return connected || Fail(error);
}

bool CCLogAdapterSyslog::SendStream(std::span<CCBaseLog* const> messages, std::size_t& written) {
  if (!Connect()) return false;
  m_buffer.clear();
  m_frameEnds.clear();
  std::string body;
  for (CCBaseLog* message : messages) {
    if (!m_frameEnds.empty() && m_buffer.size() >= kStreamBatchBytes) break;
    body.clear();
    AppendMessage(body, ShippedMessage::From(*message), 0);
    m_buffer += std::to_string(body.size());
    m_buffer += ' ';
    m_buffer += body;
    m_frameEnds.push_back(m_buffer.size());
  }
  std::size_t sent = 0;
  std::string error;
  const bool complete = orx::platform::SendCounted(m_socket, m_buffer.data(), m_buffer.size(),
                                                   BoundedTimeout(kSendTimeoutMs), sent, error);
  while (written < m_frameEnds.size() && m_frameEnds[written] <= sent) ++written;
  return complete || Fail(error);
}

void CCLogAdapterSyslog::FormatDatagram(CCBaseLog& message) {
  const std::size_t limit = m_settings.traditional && m_settings.transport == Transport::Local
                                ? kMaxLocalTraditional
                                : kMaxDatagram;
  ShippedMessage shipped = ShippedMessage::From(message);
  m_buffer.clear();
  AppendMessage(m_buffer, shipped, 0);
  if (m_buffer.size() <= limit) return;
  // Too large for a datagram: the text is cut (at a character's start) and marked as cut.
  const std::string marker = CutMarker(shipped.text.size());
  const std::size_t excess = m_buffer.size() - limit + marker.size();
  std::size_t keep = shipped.text.size() > excess ? shipped.text.size() - excess : 0;
  while (keep > 0 && (static_cast<unsigned char>(shipped.text[keep]) & 0xC0) == 0x80) --keep;
  m_cutText.assign(shipped.text.substr(0, keep));
  m_cutText += marker;
  shipped.text = m_cutText;
  m_buffer.clear();
  AppendMessage(m_buffer, shipped, limit);
}

bool CCLogAdapterSyslog::SendDatagrams(std::span<CCBaseLog* const> messages, std::size_t& written) {
  if (!Connect()) return false;
  for (CCBaseLog* message : messages) {
    FormatDatagram(*message);
    std::string error;
    int errorNumber = 0;
    const bool sent =
        m_settings.transport == Transport::Local
            ? orx::platform::SendUnixDatagram(m_socket, m_settings.socketPath, m_buffer.data(),
                                              m_buffer.size(), -1, BoundedTimeout(kSendTimeoutMs),
                                              error)
            : orx::platform::SendDatagram(m_socket, m_buffer.data(), m_buffer.size(),
                                          BoundedTimeout(kSendTimeoutMs), error, &errorNumber);
    // UDP: a datagram the socket refuses (no buffer room, the collector's port closed) is lost,
    // and counted in the next dropped-messages note; waiting would not bring it back.
    const bool refused = !sent && (errorNumber == ENOBUFS || errorNumber == ECONNREFUSED);
    // A refused dropped-messages note keeps its count for the next note instead.
    if (refused && m_writingNote) return false;
    if (refused) {
      Pending().ReturnDropped(1);
    } else if (!sent) {
      return Fail(error);
    }
    ++written;
  }
  return true;
}

void CCLogAdapterSyslog::AppendMessage(std::string& out, const ShippedMessage& message,
                                       std::size_t maxBytes) const {
  if (m_settings.traditional) {
    AppendTraditionalSyslogMessage(out, m_origin, message, maxBytes);
  } else {
    AppendSyslogMessage(out, m_origin, message, maxBytes);
  }
}
