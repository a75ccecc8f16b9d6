#pragma once

#include "engine/platform/StreamSocket.h"
#include "engine/spool/CCLogAdapterRemote.h"

// Base of the outputs that ship messages over a socket (syslog, journal): they write the pending
// messages in batches (CCLogAdapter::WritePendingBatches with the subclass's WriteBatch), the
// dropped-messages note as a batch of one, and close their socket when the channel's thread
// ends. What was never handed to the socket when the channel closes goes to the spool
// (CCLogAdapterRemote.h). Threads: as the base class.
class CCLogAdapterShipping : public CCLogAdapterRemote {
 public:
  using CCLogAdapterRemote::CCLogAdapterRemote;

  bool WriteMessage(CCBaseLog& message) override;
  void OnThreadExit() override;

 protected:
  void WriteOwn() override;

  orx::platform::SocketHandle m_socket;  // used on the channel's thread only
};
