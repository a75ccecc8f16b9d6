#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "engine/serverlink/ServerProtocol.h"

class CApplication;

// What running one request left behind besides its reply.
struct DispatchOutcome {
  // The last message a QuickLogBatch handed to a server channel (else the null message): the
  // reply waits until that message has been written out.
  OrxLogMsg pending;
  // The server channel it went to.
  std::string channel;
  // For QuickLogBatchSequenced: the client identity and the number of the last message the
  // reply confirms (the reply waits until that number is recorded as written).
  std::string client;
  std::uint64_t last = 0;
};

// Decodes one request frame's payload (member id and parameters, docs/protocol.md), runs the
// member on application and appends the reply's payload to reply. version is the protocol
// version the connection's hello agreed on. False with a reason for a malformed request (unknown
// member, a member of a later version, missing or invalid parameter, bytes left over, a batch
// over the limit); nothing has run then.
bool DispatchRequest(CApplication& application, std::uint16_t version,
                     std::span<const std::uint8_t> payload, orx::protocol::FrameWriter& reply,
                     DispatchOutcome& outcome, std::string& error);
