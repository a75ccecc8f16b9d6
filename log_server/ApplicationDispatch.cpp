#include "log_server/ApplicationDispatch.h"

#include <optional>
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
  level = kDefaultLevel;
  channel = kDefaultChannel;
  if (reader.AtEnd()) return true;
  if (!reader.Short(level)) return false;
  return reader.AtEnd() || reader.Text(channel);
}

void WriteOptionalString(FrameWriter& reply, const std::optional<std::string>& value) {
  if (value) {
    reply.String(*value);
  } else {
    reply.NullString();
  }
}

bool ReadBatch(FrameReader& reader, std::string& channel,
               std::vector<orx::protocol::LogRecord>& records, std::string& error) {
  std::uint32_t count = 0;
  if (!reader.Text(channel) || !reader.U32(count)) return false;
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

// Runs the member whose parameters reader holds; false when they are malformed.
bool Run(CApplication& app, Member member, FrameReader& reader, FrameWriter& reply,
         DispatchOutcome& outcome, std::string& error) {
  std::string a;
  std::string b;
  std::string c;
  std::string channel;
  std::int16_t level = kDefaultLevel;
  std::int64_t time = 0;
  std::int16_t index = 0;
  switch (member) {
    case Member::Test:
      if (!reader.AtEnd()) return false;
      app.Test();
      return true;
    case Member::Initialize:
      if (!reader.Text(a) || !reader.AtEnd()) return false;
      reply.Bool(app.Initialize(a));
      return true;
    case Member::Shutdown:
      if (!reader.AtEnd()) return false;
      reply.Bool(app.Shutdown());
      return true;
    case Member::QuickLog:
      if (!reader.Text(a) || !reader.Text(b) || !reader.Text(c) ||
          !ReadLevelAndChannel(reader, level, channel) || !reader.AtEnd())
        return false;
      reply.Bool(app.QuickLog(a, b, c, level, channel));
      return true;
    case Member::LastErrorCode:
      if (!reader.AtEnd()) return false;
      reply.Short(app.LastErrorCode());
      return true;
    case Member::LastErrorDescription:
      if (!reader.AtEnd()) return false;
      reply.String(app.LastErrorDescription());
      return true;
    case Member::IsInitialized:
      if (!reader.AtEnd()) return false;
      reply.Bool(app.IsInitialized());
      return true;
    case Member::OpenLogChannel:
    case Member::CloseLogChannel:
    case Member::LogChannelIsOpen:
    case Member::LogChannelGetCurrentLogFile:
      if (!reader.Text(a) || !reader.AtEnd()) return false;
      if (member == Member::OpenLogChannel) reply.Bool(app.OpenLogChannel(a));
      if (member == Member::CloseLogChannel) reply.Bool(app.CloseLogChannel(a));
      if (member == Member::LogChannelIsOpen) reply.Bool(app.LogChannelIsOpen(a));
      if (member == Member::LogChannelGetCurrentLogFile)
        WriteOptionalString(reply, app.LogChannelGetCurrentLogFile(a));
      return true;
    case Member::QuickLogEx:
      if (!reader.Long(time) || !reader.Text(a) || !reader.Text(b) || !reader.Text(c) ||
          !ReadLevelAndChannel(reader, level, channel) || !reader.AtEnd())
        return false;
      reply.Short(app.QuickLogEx(time, a, b, c, level, channel));
      return true;
    case Member::GetLogChannelName:
      if (!reader.Short(index) || !reader.AtEnd()) return false;
      reply.String(app.GetLogChannelName(index));
      return true;
    case Member::ModifyIndexLogServer:
    case Member::ModifyIndexLogChannelList:
    case Member::ModifyIndexStateMsgList:
      if (!reader.AtEnd()) return false;
      reply.Short(member == Member::ModifyIndexLogServer        ? app.ModifyIndexLogServer()
                  : member == Member::ModifyIndexLogChannelList ? app.ModifyIndexLogChannelList()
                                                                : app.ModifyIndexStateMsgList());
      return true;
    case Member::GetStateMsgListStr:
      if (!reader.AtEnd()) return false;
      reply.String(app.GetStateMsgListStr());
      return true;
    case Member::GetVersionInfoStr:
      if (!reader.AtEnd()) return false;
      reply.String(app.GetVersionInfoStr());
      return true;
    case Member::GetClientList: {
      if (!reader.AtEnd()) return false;
      const std::vector<std::string> clients = app.GetClientList();
      reply.U32(static_cast<std::uint32_t>(clients.size()));
      for (const std::string& client : clients) reply.String(client);
      return true;
    }
    case Member::QuickLogBatch:
    case Member::QuickLogBatchSequenced: {
      std::string client;
      std::int64_t first = 0;
      if (member == Member::QuickLogBatchSequenced &&
          (!reader.Text(client) || client.size() != orx::protocol::kClientIdentitySize ||
           !reader.Long(first) || first < 1))
        return false;
      std::vector<orx::protocol::LogRecord> records;
      if (!ReadBatch(reader, channel, records, error) || !reader.AtEnd()) return false;
      std::uint32_t written = 0;
      std::int16_t result = 0;
      if (client.empty()) {
        result = app.QuickLogBatch(channel, records, written, outcome.pending);
      } else {
        result = app.QuickLogBatchSequenced(client, static_cast<std::uint64_t>(first), channel,
                                            records, written, outcome.pending, outcome.last);
        if (written > 0) outcome.client = std::move(client);
      }
      outcome.channel = channel;
      reply.U32(written).Short(result);
      return true;
    }
  }
  error = "unknown member " + std::to_string(static_cast<unsigned>(member));
  return false;
}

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
  if (static_cast<Member>(id) == Member::QuickLogBatchSequenced && version < 2) {
    error = "member " + std::to_string(id) + " needs protocol version 2";
    return false;
  }
  if (Run(application, static_cast<Member>(id), reader, reply, outcome, error)) return true;
  if (error.empty()) error = "malformed parameters for member " + std::to_string(id);
  return false;
}
