#pragma once

#include <nats/nats.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A channel's destination in NATS JetStream: publishes payloads asynchronously to the channel's
// subject with the header Nats-Msg-Id, and collects the acknowledgements the client library
// reports on its own threads. Keys: docs/plugins.md.
//
// Threads: Publish and Poll from one thread at a time; the acknowledgement callback runs on the
// library's threads and only touches the outcome list under its lock.
class NatsDestination {
 public:
  struct Settings {
    std::vector<std::string> servers;
    std::string subject;
    std::string stream;
    bool createStream = false;
    std::string credentialsFile;
    std::string tokenFile;
    std::string caFile;
    int ackTimeoutMs = 5000;
    std::string clientName;
  };

  // Parses the settings the engine passes (name, value); false with the reason.
  static bool ParseSettings(const std::vector<std::pair<std::string, std::string>>& values,
                            Settings& settings, std::string& error);

  ~NatsDestination();
  // Starts the connection (which goes on trying in the background while no server answers);
  // null with the reason when the settings cannot be used.
  static NatsDestination* Open(const Settings& settings, std::string& error);

  // 0 when the message is on its way; see OrxDestinationPlugin.h.
  int Publish(std::uint64_t token, const char* id, const char* payload, std::size_t size,
              std::string& error);
  // Outcomes reported so far (token, delivered), waiting at most timeoutMs for the first.
  std::vector<std::pair<std::uint64_t, bool>> Poll(int timeoutMs);

 private:
  explicit NatsDestination(Settings settings) : m_settings(std::move(settings)) {}
  bool Connect(std::string& error);
  bool CheckStream(std::string& error);
  static void OnAck(jsCtx* js, natsMsg* msg, jsPubAck* ack, jsPubAckErr* failure, void* self);
  static void OnClosed(natsConnection* connection, void* self);

  Settings m_settings;
  natsOptions* m_options = nullptr;
  natsConnection* m_connection = nullptr;
  jsCtx* m_js = nullptr;
  bool m_streamChecked = false;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::map<std::string, std::uint64_t> m_tokens;  // by message id, while out
  std::vector<std::pair<std::uint64_t, bool>> m_outcomes;
  bool m_closed = false;  // the connection has closed: no callback comes any more
};
