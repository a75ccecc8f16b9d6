/*
 * Turns one request payload into a call on the connection's CApplication and a reply payload.
 * DispatchRequest reads the member id, finds its row in a constant table, compares protocol
 * versions and passes a Call to the row's handler. A handler reads its parameters in wire order
 * and requires the payload to end there before it calls the application, so a malformed request
 * changes nothing. The Put overloads then encode the result by its C++ type. A member's own
 * failure travels inside the reply; false is kept for requests refused before the member runs.
 */
#include "log_server/ApplicationDispatch.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

#include "log_server/CApplication.h"

using orx::protocol::FrameReader;
using orx::protocol::FrameWriter;
using orx::protocol::Member;

namespace {

constexpr std::int16_t kDefaultLevel = 1;
constexpr const char* kDefaultChannel = "StdLog";

// Reads the trailing optional parameters LogLevel and LogChannel: each may be left out.
bool ReadLevelAndChannel(FrameReader& reader, std::int16_t& level, std::string& channel) {
  // Set first, so that a parameter left out keeps its default. The two are positional: a payload
  // that ends after level 3 gives 3 and "StdLog", and a channel cannot be sent without a level.
  level = kDefaultLevel;
  channel = kDefaultChannel;
  if (reader.AtEnd()) return true;
  if (!reader.Short(level)) return false;
  // Bytes after the channel are not looked at here, so callers test AtEnd once more.
  return reader.AtEnd() || reader.Text(channel);
}

// A member's result as the reply's payload.
void Put(FrameWriter& reply, bool value) {
  reply.Bool(value);
}
void Put(FrameWriter& reply, std::int16_t value) {
  reply.Short(value);
}
// Members must return their text as std::string: a plain const char* would convert to bool and
// pick that overload instead.
void Put(FrameWriter& reply, const std::string& value) {
  reply.String(value);
}
// Keeps "no value" apart from an empty string: nullopt becomes the null string, "" an ordinary
// string of length zero.
void Put(FrameWriter& reply, const std::optional<std::string>& value) {
  if (value) {
    reply.String(*value);
  } else {
    reply.NullString();
  }
}
void Put(FrameWriter& reply, const std::vector<std::string>& values) {
  reply.U32(static_cast<std::uint32_t>(values.size()));
  for (const std::string& value : values) reply.String(value);
}

// Reads the channel, the record count and then that many records. It sets error only for a batch
// over the limit; any other failure leaves the wording to DispatchRequest.
bool ReadBatch(FrameReader& reader, std::string& channel,
               std::vector<orx::protocol::LogRecord>& records, std::string& error) {
  std::uint32_t count = 0;
  if (!reader.Text(channel) || !reader.U32(count)) return false;
  // The count comes from the client, so it is bounded before resize allocates memory for it.
  if (count > orx::protocol::kMaxBatchCount) {
    error = "batch of " + std::to_string(count) + " messages over the limit";
    return false;
  }
  records.resize(count);
  for (auto& record : records) {
    if (!orx::protocol::ReadBatchRecord(reader, record)) return false;
  }
  return true;
}

// One request being run: the member's parameters in reader, its result into reply.
struct Call {
  // The references point to objects of DispatchRequest and its caller, so a Call must not outlive
  // the request.
  CApplication& app;
  FrameReader& reader;
  FrameWriter& reply;
  DispatchOutcome& outcome;
  std::string& error;
};
// Runs one member; false when its parameters are malformed.
using Handler = bool (*)(Call&);

// A member without parameters.
template <auto member>
bool RunPlain(Call& call) {
  // Leftover bytes refuse the request, and this must be known before the member runs, since its
  // effects could not be taken back.
  if (!call.reader.AtEnd()) return false;
  // A void result cannot be passed to Put, so such a member (Test) is answered with an empty
  // payload.
  if constexpr (std::is_void_v<decltype((call.app.*member)())>) {
    (call.app.*member)();
  } else {
    Put(call.reply, (call.app.*member)());
  }
  return true;
}

// A member whose one parameter is a name (of the application or a channel).
template <auto member>
bool RunNamed(Call& call) {
  std::string name;
  if (!call.reader.Text(name) || !call.reader.AtEnd()) return false;
  Put(call.reply, (call.app.*member)(name));
  return true;
}

bool RunGetLogChannelName(Call& call) {
  std::int16_t index = 0;
  if (!call.reader.Short(index) || !call.reader.AtEnd()) return false;
  Put(call.reply, call.app.GetLogChannelName(index));
  return true;
}

bool RunQuickLog(Call& call) {
  std::string module, logCase, text, channel;
  std::int16_t level = kDefaultLevel;
  if (!call.reader.Text(module) || !call.reader.Text(logCase) || !call.reader.Text(text) ||
      !ReadLevelAndChannel(call.reader, level, channel) || !call.reader.AtEnd())
    return false;
  call.reply.Bool(call.app.QuickLog(module, logCase, text, level, channel));
  return true;
}

bool RunQuickLogEx(Call& call) {
  std::int64_t time = 0;
  std::string module, logCase, text, channel;
  std::int16_t level = kDefaultLevel;
  if (!call.reader.Long(time) || !call.reader.Text(module) || !call.reader.Text(logCase) ||
      !call.reader.Text(text) || !ReadLevelAndChannel(call.reader, level, channel) ||
      !call.reader.AtEnd())
    return false;
  call.reply.Short(call.app.QuickLogEx(time, module, logCase, text, level, channel));
  return true;
}

// QuickLogBatch, or with the client identity and first number in front QuickLogBatchSequenced.
bool RunBatch(Call& call, bool sequenced) {
  std::string client;
  std::int64_t first = 0;
  // Stream numbers start at 1. Refusing a smaller first keeps the cast to unsigned below exact and
  // lets first - 1 stand for "none written" without wrapping.
  if (sequenced &&
      (!call.reader.Text(client) || client.size() != orx::protocol::kClientIdentitySize ||
       !call.reader.Long(first) || first < 1))
    return false;
  std::string channel;
  std::vector<orx::protocol::LogRecord> records;
  if (!ReadBatch(call.reader, channel, records, call.error) || !call.reader.AtEnd()) return false;
  std::uint32_t written = 0;
  std::int16_t result = 0;
  DispatchOutcome& outcome = call.outcome;
  if (!sequenced) {
    // A non-zero result is still a valid reply: it is sent with the count of records written
    // before the failure.
    result = call.app.QuickLogBatch(channel, records, written, outcome.pending);
  } else {
    result = call.app.QuickLogBatchSequenced(client, static_cast<std::uint64_t>(first), channel,
                                             records, written, outcome.pending, outcome.last);
    // With nothing written there is no number to confirm, so the outcome's client stays empty.
    if (written > 0) outcome.client = std::move(client);
  }
  outcome.channel = channel;
  call.reply.U32(written).Short(result);
  return true;
}

struct MemberEntry {
  Member member;
  Handler run;
  // A row without this value is open to every version from 1 on.
  std::uint16_t since = 1;  // the protocol version that brought the member
};

using App = CApplication;
// The lookup goes by id, so the order of rows is free. A member without a row is refused as
// unknown, and one added in a later protocol version must state that version, as
// QuickLogBatchSequenced does with 2.
constexpr std::array kMembers = {
    MemberEntry{Member::Test, RunPlain<&App::Test>},
    MemberEntry{Member::Initialize, RunNamed<&App::Initialize>},
    MemberEntry{Member::Shutdown, RunPlain<&App::Shutdown>},
    MemberEntry{Member::QuickLog, RunQuickLog},
    MemberEntry{Member::LastErrorCode, RunPlain<&App::LastErrorCode>},
    MemberEntry{Member::LastErrorDescription, RunPlain<&App::LastErrorDescription>},
    MemberEntry{Member::IsInitialized, RunPlain<&App::IsInitialized>},
    MemberEntry{Member::OpenLogChannel, RunNamed<&App::OpenLogChannel>},
    MemberEntry{Member::CloseLogChannel, RunNamed<&App::CloseLogChannel>},
    MemberEntry{Member::LogChannelIsOpen, RunNamed<&App::LogChannelIsOpen>},
    MemberEntry{Member::LogChannelGetCurrentLogFile, RunNamed<&App::LogChannelGetCurrentLogFile>},
    MemberEntry{Member::QuickLogEx, RunQuickLogEx},
    MemberEntry{Member::GetLogChannelName, RunGetLogChannelName},
    MemberEntry{Member::ModifyIndexLogServer, RunPlain<&App::ModifyIndexLogServer>},
    MemberEntry{Member::ModifyIndexLogChannelList, RunPlain<&App::ModifyIndexLogChannelList>},
    MemberEntry{Member::ModifyIndexStateMsgList, RunPlain<&App::ModifyIndexStateMsgList>},
    MemberEntry{Member::GetStateMsgListStr, RunPlain<&App::GetStateMsgListStr>},
    MemberEntry{Member::GetVersionInfoStr, RunPlain<&App::GetVersionInfoStr>},
    MemberEntry{Member::GetClientList, RunPlain<&App::GetClientList>},
    MemberEntry{Member::QuickLogBatch, [](Call& call) { return RunBatch(call, false); }},
    MemberEntry{Member::QuickLogBatchSequenced, [](Call& call) { return RunBatch(call, true); }, 2},
};

}  // namespace

bool DispatchRequest(CApplication& application, std::uint16_t version,
                     std::span<const std::uint8_t> payload, FrameWriter& reply,
                     DispatchOutcome& outcome, std::string& error) {
  FrameReader reader(payload);
  std::uint16_t id = 0;
  if (!reader.U16(id)) {
    error = "request without a member id";
    return false;
  }
  // Compares as numbers because the id is whatever the client sent and may match no enumerator.
  const auto entry = std::find_if(kMembers.begin(), kMembers.end(), [id](const MemberEntry& e) {
    return static_cast<std::uint16_t>(e.member) == id;
  });
  if (entry == kMembers.end()) {
    error = "unknown member " + std::to_string(id);
    return false;
  }
  // Checked before the parameters are read: on a version 1 connection QuickLogBatchSequenced is
  // refused with this reason, however well formed it is.
  if (version < entry->since) {
    error =
        "member " + std::to_string(id) + " needs protocol version " + std::to_string(entry->since);
    return false;
  }
  Call call{application, reader, reply, outcome, error};
  if (entry->run(call)) return true;
  // Keeps a more exact reason a handler has already given, such as the batch limit. This relies on
  // the caller passing error in empty.
  if (error.empty()) error = "malformed parameters for member " + std::to_string(id);
  return false;
}
