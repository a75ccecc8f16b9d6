#pragma once

#include "engine/logging/CCLogAdapter.h"
#include "engine/platform/StreamSocket.h"

// Base of the outputs that ship messages over a socket (syslog, journal): they write the pending
// messages in batches (CCLogAdapter::WritePendingBatches with the subclass's WriteBatch), the
// dropped-messages note as a batch of one, and close their socket when the channel's thread
// ends. Threads: as the base class.
class CCLogAdapterShipping : public CCLogAdapter {
 public:
  using CCLogAdapter::CCLogAdapter;

  void WritePending() override;
  bool WriteMessage(CCBaseLog& message) override;
  void OnThreadExit() override;

 protected:
  orx::platform::SocketHandle m_socket;  // used on the channel's thread only
};
