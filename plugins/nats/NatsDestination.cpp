/*
 * Publishes messages to NATS JetStream without waiting and reports their outcome later. Open
 * builds the object and connects it. Publish keeps the caller's token in m_tokens under the
 * message id and hands the message to the client library; OnAck, called by the library, moves the
 * token into m_outcomes, from where Poll hands it to the caller. The callbacks run on the
 * library's threads, so m_lock guards the tokens, the outcomes and m_closed, and m_changed wakes
 * Poll and the destructor.
 */
#include "plugins/nats/NatsDestination.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "plugins/nats/NatsSubject.h"

namespace {

// JetStream drops a message whose id it has stored within the stream's duplicate window, so a
// resend under the same id is not stored twice. OnAck reads the same header to find the token.
constexpr const char* kIdHeader = "Nats-Msg-Id";
// Longest wait of one publish for room among the library's unacknowledged messages.
constexpr std::int64_t kStallWaitMs = 50;

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Blank items are dropped: "a, ,b," gives a and b.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    item = Trimmed(item);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Any other spelling, "yes" included, means false.
bool ParseBool(const std::string& text) {
  return text == "1" || text == "true" || text == "TRUE" || text == "True";
}

// The library keeps its last error per thread, so this has to be called on the thread of the
// failed call and before another library call.
std::string StatusText(natsStatus status) {
  const char* last = nats_GetLastError(nullptr);
  return std::string(natsStatus_GetText(status)) +
         (last != nullptr && *last != '\0' ? std::string(" (") + last + ")" : "");
}

// Longest wait for the connection's subscriptions to drain when the destination ends.
constexpr std::int64_t kDrainMs = 200;

// The library connects in the background only when it has a callback to tell of it.
void OnConnected(natsConnection*, void*) {}

}  // namespace

bool NatsDestination::ParseSettings(const std::vector<std::pair<std::string, std::string>>& values,
                                    Settings& settings, std::string& error) {
  // Kept until the loop is done, because the default subject needs both and the values may come in
  // any order. When a name occurs twice, the last value wins.
  std::string host, channel;
  for (const auto& [name, value] : values) {
    if (name == "OrxHost") host = value;
    if (name == "OrxChannel") channel = value;
    if (name == "OrxApplication") settings.clientName = "orxlog " + value;
    if (name == "NatsServers") settings.servers = SplitList(value);
    if (name == "NatsSubject") settings.subject = Trimmed(value);
    if (name == "NatsStream") settings.stream = Trimmed(value);
    if (name == "NatsCreateStream") settings.createStream = ParseBool(value);
    if (name == "NatsCredentialsFile") settings.credentialsFile = value;
    if (name == "NatsTokenFile") settings.tokenFile = value;
    if (name == "NatsTlsCaFile") settings.caFile = value;
    if (name == "NatsAckTimeout") {
      try {
        settings.ackTimeoutMs = std::stoi(value);
      } catch (const std::exception&) {
        // Text that is no number, or one too large for an int, becomes 0 and so gets the same
        // error as a zero or negative timeout.
        settings.ackTimeoutMs = 0;
      }
      if (settings.ackTimeoutMs < 1) {
        error = "NatsAckTimeout must be a positive number of milliseconds, not '" + value + "'";
        return false;
      }
    }
  }
  if (settings.servers.empty()) settings.servers = {"nats://127.0.0.1:4222"};
  if (settings.subject.empty()) settings.subject = DefaultSubject(host, channel);
  // "*" and ">" are wildcards for subscribers only, and a blank would break the subject apart. The
  // default subject goes through the same test.
  if (settings.subject.find_first_of(" \t*>") != std::string::npos) {
    error = "NatsSubject '" + settings.subject + "' is not a subject one can publish to";
    return false;
  }
  if (!settings.credentialsFile.empty() && !settings.tokenFile.empty()) {
    error = "NatsCredentialsFile and NatsTokenFile exclude each other";
    return false;
  }
  return true;
}

// The caller owns the returned object and has to delete it. After a failed Connect, the destructor
// releases the handles made up to then.
NatsDestination* NatsDestination::Open(const Settings& settings, std::string& error) {
  auto* destination = new NatsDestination(settings);
  if (destination->Connect(error)) return destination;
  delete destination;
  return nullptr;
}

NatsDestination::~NatsDestination() {
  // The acknowledgement callback uses this object: it goes only once the connection is closed,
  // and a drained connection (its subscriptions' messages delivered) closes only after the last
  // callback. A connection that cannot be drained is closed at once.
  if (m_connection != nullptr) {
    if (natsConnection_DrainTimeout(m_connection, kDrainMs) != NATS_OK)
      natsConnection_Close(m_connection);
    std::unique_lock<std::mutex> guard(m_lock);
    // Waits at most 2 * 200 = 400 ms for OnClosed. The predicate also covers a connection that
    // closed before the wait began.
    m_changed.wait_for(guard, std::chrono::milliseconds(2 * kDrainMs), [this] { return m_closed; });
  }
  // The JetStream context goes before the connection it was made from.
  jsCtx_Destroy(m_js);
  natsConnection_Destroy(m_connection);
  natsOptions_Destroy(m_options);
}

bool NatsDestination::Connect(std::string& error) {
  std::vector<const char*> servers;
  for (const std::string& server : m_settings.servers) servers.push_back(server.c_str());
  // From here on each step runs only while status is NATS_OK, so the first failure skips the rest
  // and is the one reported below.
  natsStatus status = natsOptions_Create(&m_options);
  if (status == NATS_OK)
    status = natsOptions_SetServers(m_options, servers.data(), static_cast<int>(servers.size()));
  if (status == NATS_OK) status = natsOptions_SetName(m_options, m_settings.clientName.c_str());
  // Reconnects without end, and connects in the background while no server answers yet.
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(m_options, -1);
  if (status == NATS_OK) status = natsOptions_SetReconnectWait(m_options, 250);
  if (status == NATS_OK)
    status = natsOptions_SetRetryOnFailedConnect(m_options, true, OnConnected, nullptr);
  if (status == NATS_OK) status = natsOptions_SetClosedCB(m_options, OnClosed, this);
  if (status == NATS_OK && !m_settings.caFile.empty())
    status = natsOptions_LoadCATrustedCertificates(m_options, m_settings.caFile.c_str());
  if (status == NATS_OK && !m_settings.credentialsFile.empty())
    status = natsOptions_SetUserCredentialsFromFiles(m_options, m_settings.credentialsFile.c_str(),
                                                     nullptr);
  if (status == NATS_OK && !m_settings.tokenFile.empty()) {
    std::ifstream file(m_settings.tokenFile);
    std::stringstream token;
    token << file.rdbuf();
    // An empty or blank file is refused like an unreadable one. The token is trimmed because a
    // text file usually ends with a line break, which is not part of it.
    if (!file || Trimmed(token.str()).empty()) {
      error = "cannot read a token from NatsTokenFile " + m_settings.tokenFile;
      return false;
    }
    status = natsOptions_SetToken(m_options, Trimmed(token.str()).c_str());
  }
  if (status != NATS_OK) {
    error = "NATS settings refused: " + StatusText(status);
    return false;
  }
  status = natsConnection_Connect(&m_connection, m_options);
  // NATS_NOT_YET_CONNECTED is no failure: the library goes on trying in the background, and
  // Publish turns messages away until it has a connection.
  if (status != NATS_OK && status != NATS_NOT_YET_CONNECTED) {
    error = "cannot connect to NATS: " + StatusText(status);
    return false;
  }
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = m_settings.ackTimeoutMs;
  options.PublishAsync.AckHandler = OnAck;
  // The library calls OnAck with this pointer, so the object must not move or go away while the
  // connection is open.
  options.PublishAsync.AckHandlerClosure = this;
  options.PublishAsync.StallWait = kStallWaitMs;
  status = natsConnection_JetStream(&m_js, m_connection, &options);
  if (status != NATS_OK) {
    error = "cannot use JetStream: " + StatusText(status);
    return false;
  }
  return true;
}

// Called from Publish and not from Connect, which may return before a server answers. Success is
// remembered; after a failure the next Publish asks again. Without a configured stream there is
// nothing to check.
bool NatsDestination::CheckStream(std::string& error) {
  if (m_streamChecked || m_settings.stream.empty()) return true;
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  natsStatus status = js_GetStreamInfo(&info, m_js, m_settings.stream.c_str(), nullptr, &code);
  if (status == NATS_NOT_FOUND && m_settings.createStream) {
    // The documented default: file storage, one replica, this channel's subject.
    jsStreamConfig config;
    jsStreamConfig_Init(&config);
    config.Name = m_settings.stream.c_str();
    // The configuration only points to this array and to the settings' strings, so they must stay
    // alive until js_AddStream returns.
    const char* subjects[] = {m_settings.subject.c_str()};
    config.Subjects = subjects;
    config.SubjectsLen = 1;
    config.Storage = js_FileStorage;
    config.Replicas = 1;
    // Replaces the status of the lookup, so the checks below judge the creation as well.
    status = js_AddStream(&info, m_js, &config, nullptr, &code);
  }
  jsStreamInfo_Destroy(info);
  if (status == NATS_NOT_FOUND) {
    error = "the stream " + m_settings.stream + " does not exist (NatsCreateStream creates it)";
    return false;
  }
  if (status != NATS_OK) {
    error = "cannot check the stream " + m_settings.stream + ": " + StatusText(status);
    return false;
  }
  m_streamChecked = true;
  return true;
}

// 0 means only that the library has taken the message; whether it was stored comes later through
// Poll. After 1 no outcome follows for this call, and error has the reason.
int NatsDestination::Publish(std::uint64_t token, const char* id, const char* payload,
                             std::size_t size, std::string& error) {
  // While no server is connected, messages wait in the channel under its strategy rather than
  // in the client library's reconnect buffer, where every resend would add another copy.
  if (natsConnection_Status(m_connection) != NATS_CONN_STATUS_CONNECTED) {
    error = "not connected to a NATS server (" + m_settings.servers.front() + "...)";
    return 1;
  }
  if (!CheckStream(error)) return 1;
  natsMsg* message = nullptr;
  natsStatus status = natsMsg_Create(&message, m_settings.subject.c_str(), nullptr, payload,
                                     static_cast<int>(size));
  if (status == NATS_OK) status = natsMsgHeader_Set(message, kIdHeader, id);
  if (status == NATS_OK) {
    // The token must be in place before the message is sent: the acknowledgement may arrive on
    // another thread before js_PublishMsgAsync returns, and OnAck would then find no token and
    // report nothing.
    std::lock_guard<std::mutex> guard(m_lock);
    m_tokens[id] = token;
  }
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MaxWait = m_settings.ackTimeoutMs;
  // On success the library takes the message over and clears the pointer; on failure it is still
  // owned here and is destroyed below.
  if (status == NATS_OK) status = js_PublishMsgAsync(m_js, &message, &options);
  if (status == NATS_OK) return 0;
  natsMsg_Destroy(message);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tokens.erase(id);
  }
  error = "cannot publish to " + m_settings.subject + ": " + StatusText(status);
  return 1;
}

void NatsDestination::OnAck(jsCtx*, natsMsg* msg, jsPubAck* ack, jsPubAckErr*, void* self) {
  auto* destination = static_cast<NatsDestination*>(self);
  const char* id = nullptr;
  // An id without a token is passed over, for example the second acknowledgement of a message sent
  // twice under one id.
  if (natsMsgHeader_Get(msg, kIdHeader, &id) == NATS_OK && id != nullptr) {
    std::lock_guard<std::mutex> guard(destination->m_lock);
    auto found = destination->m_tokens.find(id);
    if (found != destination->m_tokens.end()) {
      // ack is null when the publish failed or was not acknowledged in time, which gives the
      // outcome false.
      destination->m_outcomes.emplace_back(found->second, ack != nullptr);
      destination->m_tokens.erase(found);
      destination->m_changed.notify_all();
    }
  }
  // The message belongs to this callback and is released whether or not a token was found.
  natsMsg_Destroy(msg);
}

void NatsDestination::OnClosed(natsConnection*, void* self) {
  auto* destination = static_cast<NatsDestination*>(self);
  std::lock_guard<std::mutex> guard(destination->m_lock);
  destination->m_closed = true;
  destination->m_changed.notify_all();
}

// Returns at once when outcomes are waiting, otherwise after the first one arrives or timeoutMs
// has passed, then possibly with an empty list.
std::vector<std::pair<std::uint64_t, bool>> NatsDestination::Poll(int timeoutMs) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                     [this] { return !m_outcomes.empty(); });
  // Taken and emptied under the lock, so an outcome is handed out once and none added by OnAck is
  // lost.
  return std::exchange(m_outcomes, {});
}
