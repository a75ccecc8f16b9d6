/*
 * Carries log messages to the server in batches and keeps count of what the server has confirmed.
 * Connect opens the connection through ConnectInto; WriteUnconfirmed, WriteBatch and WriteSpooled
 * then send through SendBatch and differ in whose numbers they use and how they treat the outcome.
 * m_unconfirmed holds sent messages without a reply, numbered from m_confirmed + 1, and
 * WriteUnconfirmed must empty it before WriteBatch runs. TakeUnconfirmed and Number hand over what
 * is left as spool records of the same stream.
 */
#include "engine/serverlink/CCLogAdapterServerCOM.h"

#include <random>

#include "engine/logging/CCBaseLog.h"

using orx::protocol::FrameReader;
using orx::protocol::FrameWriter;
using orx::protocol::Member;

CCLogAdapterServerCOM::~CCLogAdapterServerCOM() = default;

std::string CCLogAdapterServerCOM::NewIdentity() {
  std::random_device source;
  std::string identity;
  // Each draw yields sizeof(bits) bytes, lowest first: with a 4-byte unsigned int, a 16-byte
  // identity takes four draws.
  while (identity.size() < orx::protocol::kClientIdentitySize) {
    const unsigned int bits = source();
    for (std::size_t i = 0;
         i < sizeof(bits) && identity.size() < orx::protocol::kClientIdentitySize; ++i)
      identity.push_back(static_cast<char>(bits >> (8 * i)));
  }
  return identity;
}

bool CCLogAdapterServerCOM::Open(std::int16_t& errorCode, std::string& errorText) {
  ServerConnection probe(Timeouts());
  Failure failure;
  if (ConnectInto(probe, false, failure)) return true;
  SetError(failure.code, failure.text);
  errorCode = failure.code;
  errorText = failure.text;
  return false;
}

std::string CCLogAdapterServerCOM::CurrentOutput() {
  // This may run beside the channel's thread, so it uses only locals and the locked getters; a
  // failure is dropped rather than passed to SetError, whose fields have no lock.
  ServerConnection connection(Timeouts());
  Failure ignored;
  if (!ConnectInto(connection, true, ignored)) return {};
  FrameWriter request;
  request.Request(Member::LogChannelGetCurrentLogFile).String(ServerChannelName());
  std::vector<std::uint8_t> reply;
  std::string error;
  std::optional<std::string> file;
  if (!connection.Call(request, reply, error)) return {};
  FrameReader reader(reply);
  if (!reader.String(file) || !reader.AtEnd()) return {};
  return file.value_or("");
}

void CCLogAdapterServerCOM::OnThreadExit() {
  m_connection.Close();
}

ServerTimeouts CCLogAdapterServerCOM::ChannelTimeouts() const {
  ServerTimeouts timeouts = Timeouts();
  timeouts.connectMs = BoundedTimeout(timeouts.connectMs);
  timeouts.helloMs = BoundedTimeout(timeouts.helloMs);
  timeouts.replyMs = BoundedTimeout(timeouts.replyMs);
  return timeouts;
}

bool CCLogAdapterServerCOM::Connect() {
  // Set even when the connection is already open, so that changed settings and the closing bound
  // reach it too.
  m_connection.SetTimeouts(ChannelTimeouts());
  if (m_connection.IsOpen()) return true;
  Failure failure;
  if (ConnectInto(m_connection, false, failure)) return true;
  m_connection.Close();
  SetError(failure.code, failure.text);
  return false;
}

bool CCLogAdapterServerCOM::ConnectInto(ServerConnection& connection, bool initializeOnly,
                                        Failure& failure) {
  std::string error;
  bool malformed = false;
  bool accepted = false;
  const ServerAddress address = ServerAddress::Default();
  if (!connection.Open(address, error)) {
    failure = {-8912, "Cannot initialize OrxLogServer. COM error: " + error + " (" +
                          address.ToString() + ")"};
    return false;
  }
  // A request of its own: CurrentOutput connects on other threads than the channel's.
  FrameWriter request;
  request.Request(Member::Initialize).String(ApplicationName());
  // CallBool returns false both when the call fails and when the reply cannot be read; malformed
  // tells the two apart and picks the code. accepted counts only after a true return.
  if (!CallBool(connection, request, accepted, error, malformed)) {
    failure = malformed ? Failure{-8911, "Cannot initialize OrxLogServer."}
                        : Failure{-8912, "Cannot initialize OrxLogServer. COM error: " + error};
    return false;
  }
  if (!accepted) {
    failure = {-8913, "Cannot initialize OrxLogServer: " + ServerReason(connection)};
    return false;
  }
  if (initializeOnly) return true;
  const std::string channel = ServerChannelName();
  const std::string prefix = "Cannot open server logchannel '" + channel + "'";
  request.Clear();
  request.Request(Member::OpenLogChannel).String(channel);
  if (!CallBool(connection, request, accepted, error, malformed)) {
    failure =
        malformed ? Failure{-8921, prefix + "."} : Failure{-8922, prefix + ". COM Error: " + error};
    return false;
  }
  if (!accepted) {
    failure = {-8923, prefix + ": " + ServerReason(connection)};
    return false;
  }
  return true;
}

bool CCLogAdapterServerCOM::CallBool(ServerConnection& connection, FrameWriter& request,
                                     bool& result, std::string& error, bool& malformed) {
  std::vector<std::uint8_t> reply;
  malformed = false;
  if (!connection.Call(request, reply, error)) return false;
  FrameReader reader(reply);
  malformed = !reader.Bool(result) || !reader.AtEnd();
  return !malformed;
}

std::string CCLogAdapterServerCOM::ServerReason(ServerConnection& connection) {
  FrameWriter request;
  request.Request(Member::LastErrorDescription);
  std::vector<std::uint8_t> reply;
  std::string error;
  std::string reason;
  if (!connection.Call(request, reply, error)) return error;
  FrameReader reader(reply);
  reader.Text(reason);
  return reason;
}

bool CCLogAdapterServerCOM::SendFailed(const std::string& reason) {
  SetError(-8932, "Cannot send to OrxLogServer. COM error: " + reason);
  m_connection.Close();
  return false;
}

bool CCLogAdapterServerCOM::WriteMessage(CCBaseLog& message) {
  CCBaseLog* const one[] = {&message};
  std::size_t written = 0;
  // The result is not used: without a reply WriteBatch returns false but sets written to 1,
  // because the message is then held for sending again.
  WriteBatch(one, written);
  return written == 1;
}

CCLogAdapterServerCOM::Outcome CCLogAdapterServerCOM::SendBatch(
    const std::string& identity, std::uint64_t first, std::span<CCBaseLog* const> messages,
    std::uint32_t& count, std::uint32_t& done) {
  count = 0;
  done = 0;
  m_request.Clear();
  if (m_connection.Version() >= 2 && !identity.empty()) {
    m_request.Request(Member::QuickLogBatchSequenced)
        .String(identity)
        .Long(static_cast<std::int64_t>(first));
  } else {
    m_request.Request(Member::QuickLogBatch);
  }
  m_request.String(ServerChannelName());
  const std::size_t countOffset = m_request.PayloadSize();
  m_request.U32(0);
  for (CCBaseLog* message : messages) {
    const std::size_t size = orx::protocol::BatchRecordSize(message->GetModule(),
                                                            message->GetCase(), message->GetText());
    // The first record goes in whatever its size, since count is still 0; otherwise one large
    // message would leave the batch empty and block those behind it.
    if (count > 0 && (m_request.PayloadSize() + size > orx::protocol::kMaxFrameSize ||
                      count == orx::protocol::kMaxBatchCount))
      break;
    orx::protocol::WriteBatchRecord(m_request, message->GetTime(), message->GetModule(),
                                    message->GetCase(), message->GetText(), message->GetLogLevel());
    ++count;
  }
  m_request.PatchU32(countOffset, count);
  std::string error;
  std::int16_t result = 0;
  if (!m_connection.Call(m_request, m_reply, error)) {
    SendFailed(error);
    return Outcome::NoReply;
  }
  FrameReader reader(m_reply);
  // done is checked against count because WriteUnconfirmed erases that many entries; a larger
  // value would run past the end of the list.
  if (!reader.U32(done) || !reader.Short(result) || !reader.AtEnd() || done > count) {
    done = 0;
    SendFailed("malformed reply");
    return Outcome::NoReply;
  }
  if (result == 0) return Outcome::Written;
  // Refused messages (the server channel closed meanwhile) are sent again after a reconnect.
  m_connection.Close();
  return Outcome::Refused;
}

bool CCLogAdapterServerCOM::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  written = 0;
  // There is no reconnect here: a lost reply closes the connection, and only a new pass through
  // WriteOwn puts the held batch ahead of newer messages.
  if (!m_connection.IsOpen()) return false;
  m_connection.SetTimeouts(ChannelTimeouts());
  std::uint32_t count = 0;
  std::uint32_t done = 0;
  const Outcome outcome = SendBatch(m_identity, m_lastNumber + 1, messages, count, done);
  if (outcome == Outcome::NoReply) {
    // The server may have written any part: the batch keeps its numbers, held here where no
    // strategy can drop it, and goes again first.
    for (std::uint32_t i = 0; i < count; ++i) m_unconfirmed.emplace_back(*messages[i]);
    // With both counters at 10 and three messages sent, m_lastNumber becomes 13 while m_confirmed
    // stays at 10, so the resend starts at 11 again.
    m_lastNumber += count;
    written = count;
    return false;
  }
  m_confirmed += done;
  // Numbers of messages the server did not write are taken back: from 10, a batch of three with
  // done = 2 ends at 12, and the third message gets 13 again when it is next sent.
  m_lastNumber = m_confirmed;
  written = done;
  return outcome == Outcome::Written;
}

bool CCLogAdapterServerCOM::WriteUnconfirmed() {
  std::vector<CCBaseLog*> batch;
  while (!m_unconfirmed.empty()) {
    m_connection.SetTimeouts(ChannelTimeouts());
    batch.clear();
    for (const PendingLogMsg& entry : m_unconfirmed) batch.push_back(&entry.Message());
    std::uint32_t count = 0;
    std::uint32_t done = 0;
    const Outcome outcome = SendBatch(m_identity, m_confirmed + 1, batch, count, done);
    // Erasing and counting go together, so that the front entry keeps the number m_confirmed + 1.
    // Without a reply done is 0, and the whole list stays under its old numbers.
    m_unconfirmed.erase(m_unconfirmed.begin(), m_unconfirmed.begin() + done);
    m_confirmed += done;
    if (outcome != Outcome::Written) return false;
  }
  return true;
}

bool CCLogAdapterServerCOM::WriteSpooled(std::span<SpooledMessage* const> messages,
                                         std::size_t& written) {
  written = 0;
  if (messages.empty()) return true;
  if (!Connect()) return false;
  m_connection.SetTimeouts(ChannelTimeouts());
  // One batch is one run of a stream: the same identity, consecutive numbers.
  const SpoolRecord& head = messages.front()->Record();
  // Sequences 5, 6, 7, 9 under one identity give a run of 3; the 9 is not sent in this call, and
  // written is at most 3.
  std::size_t run = 1;
  while (run < messages.size() && messages[run]->Record().identity == head.identity &&
         messages[run]->Record().sequence == head.sequence + run)
    ++run;
  std::vector<CCBaseLog*> batch(messages.begin(), messages.begin() + run);
  std::uint32_t count = 0;
  std::uint32_t done = 0;
  // The numbers belong to the record's own stream, so m_confirmed and m_lastNumber stay untouched.
  // A batch without a reply is not held here but reported as 0 written.
  const Outcome outcome = SendBatch(head.identity, head.sequence, batch, count, done);
  written = done;
  return outcome == Outcome::Written;
}

void CCLogAdapterServerCOM::TakeUnconfirmed(std::vector<SpoolRecord>& out) {
  // Held messages keep the numbers they were sent under: m_confirmed = 10 and three entries give
  // 11 to 13. m_lastNumber already covers them, so Number goes on with 14.
  std::uint64_t number = m_confirmed;
  for (const PendingLogMsg& entry : m_unconfirmed) {
    out.push_back(RecordOf(entry.Message()));
    out.back().identity = m_identity;
    out.back().sequence = ++number;
  }
  m_unconfirmed.clear();
}

void CCLogAdapterServerCOM::Number(SpoolRecord& record) {
  record.identity = m_identity;
  record.sequence = ++m_lastNumber;
}
