// Feeds arbitrary bytes to the log server as one connection's stream: frames are split as the
// server splits them, the first is read as the hello and the rest are run as requests against
// an Application object whose server library has no configuration (so nothing is written).
// Every request must either be refused as malformed or get a reply, and a refused one must have
// changed nothing of the connection's state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "engine/serverlink/ServerProtocol.h"
#include "log_server/ApplicationDispatch.h"
#include "log_server/CApplication.h"
#include "log_server/CLogServerKernel.h"

namespace {

CLogServerKernel& Kernel() {
  static CLogServerKernel kernel(GetOrxLogLib(), [] { return std::string(); });
  return kernel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> rest(data, size);
  CApplication application(Kernel(), "fuzz");
  bool greeted = false;
  std::uint16_t version = 1;
  orx::protocol::FrameWriter reply;
  for (;;) {
    std::uint32_t payloadSize = 0;
    if (orx::protocol::PeekFrame(rest, payloadSize) != orx::protocol::FrameStatus::Complete) break;
    const auto payload = rest.subspan(orx::protocol::kFrameHeaderSize, payloadSize);
    rest = rest.subspan(orx::protocol::kFrameHeaderSize + payloadSize);
    if (!greeted) {
      orx::protocol::FrameReader reader(payload);
      orx::protocol::ClientHello hello;
      if (!orx::protocol::ReadClientHello(reader, hello)) break;
      version = orx::protocol::ChooseVersion(hello).value_or(orx::protocol::kVersion);
      greeted = true;
      continue;
    }
    reply.Clear();
    DispatchOutcome outcome;
    std::string error;
    const std::int16_t before = application.LastErrorCode();
    if (!DispatchRequest(application, version, payload, reply, outcome, error)) {
      if (error.empty() || reply.PayloadSize() != 0 || application.LastErrorCode() != before)
        std::abort();
      break;
    }
  }
  return 0;
}
