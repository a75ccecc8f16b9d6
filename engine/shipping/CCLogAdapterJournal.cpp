/*
 * Sends each log message to the journal socket as one datagram. WriteBatch opens the socket when
 * needed, formats each message into the reused m_entry and hands it to SendEntry, which falls back
 * to a memory file for entries the socket will not take inline.
 */
#include "engine/shipping/CCLogAdapterJournal.h"

#include <cerrno>

#include "engine/logging/ConfigRead.h"
#include "engine/platform/DatagramSocket.h"
#include "engine/shipping/JournalFormat.h"

namespace {

constexpr int kSendTimeoutMs = 5000;

}  // namespace

CCLogAdapterJournal::CCLogAdapterJournal(const CCLogAdapterArgs& args)
    : CCLogAdapterShipping(args) {
  CCLogAdapterJournal::Reconfigure(args.regions, true);
}

bool CCLogAdapterJournal::Reconfigure(const CCRegionSet& regions, bool construction) {
  m_socketPath =
      ReadString(regions, GetChannelName(), "JournalSocket", "/run/systemd/journal/socket");
  SetCurrentOutput(m_socketPath);
  return CCLogAdapterRemote::Reconfigure(regions, construction);
}

bool CCLogAdapterJournal::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  written = 0;
  std::string error;
  // The socket is not tied to a path; every send names m_socketPath, so a changed path takes
  // effect without reopening.
  if (!m_socket.IsValid() && !orx::platform::OpenUnixDatagram(m_socket, error)) {
    m_errorText = "Cannot send to the journal: " + error;
    return false;
  }
  for (CCBaseLog* message : messages) {
    m_entry.clear();
    AppendJournalEntry(m_entry, GetApplicationName(), GetChannelName(),
                       ShippedMessage::From(*message));
    // Stops at the first failure so that written counts an unbroken run from the front: if the
    // third of five fails, it is 2.
    if (!SendEntry()) return false;
    ++written;
  }
  return true;
}

bool CCLogAdapterJournal::SendEntry() {
  std::string error;
  int errorNumber = 0;
  if (orx::platform::SendUnixDatagram(m_socket, m_socketPath, m_entry.data(), m_entry.size(), -1,
                                      BoundedTimeout(kSendTimeoutMs), error, &errorNumber))
    return true;
  // These two errors can mean the entry is too big to send inline, so it is retried as a file
  // descriptor with no data bytes. Other errors would not be helped by that.
  if (errorNumber == EMSGSIZE || errorNumber == ENOBUFS) {
    orx::platform::SocketHandle file;
    if (orx::platform::CreateSealedMemoryFile("orxlog-journal", m_entry.data(), m_entry.size(),
                                              file, error) &&
        orx::platform::SendUnixDatagram(m_socket, m_socketPath, nullptr, 0, file.Fd(),
                                        BoundedTimeout(kSendTimeoutMs), error))
      return true;
  }
  m_errorText = "Cannot send to the journal at " + m_socketPath + ": " + error;
  return false;
}
