/*
 * Delivers a channel's messages through the function table of a loaded plugin. A message is
 * numbered, encoded and published under a rising token, then held in m_window until its outcome
 * arrives. Outcomes come in only while Collect polls: OnOutcome drops a delivered message from the
 * window and queues the token of an undelivered one in m_resend. WriteOwn ties this together,
 * publishing the queued tokens again before it lets new messages out.
 */
#include "engine/plugin/CCLogAdapterPlugin.h"

#include <algorithm>
#include <random>

#include "engine/logging/ConfigRead.h"
#include "engine/platform/HostName.h"
#include "engine/platform/ProcessId.h"
#include "engine/platform/SharedLibrary.h"

namespace {

// Longest wait of one write for room in a full window.
constexpr int kWindowWaitMs = 100;
constexpr std::size_t kErrorSize = 512;

// Draws random bytes until there are 16: four rounds where unsigned int has 4 bytes. The result is
// raw binary, which is why ids carry it as hex.
std::string NewClientIdentity() {
  std::random_device source;
  std::string identity;
  while (identity.size() < 16) {
    const unsigned int bits = source();
    for (std::size_t i = 0; i < sizeof(bits); ++i)
      identity.push_back(static_cast<char>(bits >> (8 * i)));
  }
  identity.resize(16);
  return identity;
}

}  // namespace

CCLogAdapterPlugin::CCLogAdapterPlugin(const CCLogAdapterArgs& args, const std::string& pluginName)
    : CCLogAdapterRemote(args), m_identity(NewClientIdentity()) {
  LoadPlugin(pluginName);
  // Must follow LoadPlugin, because it reads the key list of the plugin's table.
  CCLogAdapterPlugin::Reconfigure(args.regions, true);
}

CCLogAdapterPlugin::~CCLogAdapterPlugin() {
  // The library member is released only after this body, so the plugin's code is still mapped
  // during the call.
  if (m_destination != nullptr) m_plugin->close(m_destination);
}

void CCLogAdapterPlugin::LoadPlugin(const std::string& pluginName) {
  const std::string path = orx::platform::PluginDirectory() + "/liborxlog-" + pluginName + ".so";
  std::string error;
  m_library = orx::platform::SharedLibrary::Load(path, error);
  if (m_library != nullptr) {
    auto* entry = reinterpret_cast<OrxDestinationPluginEntry>(
        m_library->Symbol(ORX_DESTINATION_PLUGIN_SYMBOL));
    m_plugin = entry != nullptr ? entry() : nullptr;
    if (m_plugin == nullptr || m_plugin->version != ORX_DESTINATION_PLUGIN_VERSION) {
      // Dropping the table makes a wrong version look like a missing plugin to every later null
      // check.
      m_plugin = nullptr;
      error =
          "not a destination plugin of version " + std::to_string(ORX_DESTINATION_PLUGIN_VERSION);
    }
  }
  // Covers all three failures: library not loaded, entry symbol absent, version mismatch. The text
  // is kept for Open to report, since a constructor has no error result.
  if (m_plugin == nullptr)
    m_loadError = "LogDestination '" + std::string(GetChannelName()) + "' needs the plugin " +
                  path + " (set ORXLOG_PLUGIN_DIR to look elsewhere): " + error;
}

bool CCLogAdapterPlugin::Reconfigure(const CCRegionSet& regions, bool construction) {
  const bool result = CCLogAdapterRemote::Reconfigure(regions, construction);
  // At least 1: a limit of 0 would make even an empty window count as full, and a negative one
  // would turn huge as size_t.
  m_windowLimit = static_cast<std::size_t>(
      std::max(1, ReadInt(regions, GetChannelName(), "PluginWindow", 1024)));
  const std::string computer = ReadString(regions, "LoggingApplication", "ComputerName", "");
  m_origin = {computer.empty() ? orx::platform::HostName() : computer, GetApplicationName(),
              GetChannelName(), orx::platform::CurrentProcessId()};
  if (m_plugin == nullptr) return result;
  // Assigning the list afresh discards keys that were set before but are now absent or empty.
  m_settings = {{"OrxChannel", m_origin.channel},
                {"OrxHost", m_origin.host},
                {"OrxApplication", m_origin.application}};
  for (std::size_t i = 0; i < m_plugin->keyCount; ++i) {
    std::string value = ReadString(regions, GetChannelName(), m_plugin->keys[i], "");
    if (!value.empty()) m_settings.emplace_back(m_plugin->keys[i], std::move(value));
  }
  return result;
}

bool CCLogAdapterPlugin::Open(std::int16_t& errorCode, std::string& errorText) {
  if (m_plugin == nullptr) {
    errorCode = -1;
    errorText = m_loadError;
    return false;
  }
  if (m_destination != nullptr) return true;
  std::vector<OrxDestinationSetting> settings;
  // These pointers refer to the strings in m_settings and need to hold only during the open call,
  // as the plugin copies them.
  for (const auto& [name, value] : m_settings) settings.push_back({name.c_str(), value.c_str()});
  char error[kErrorSize] = {};
  m_destination = m_plugin->open(settings.data(), settings.size(), error, sizeof error);
  if (m_destination != nullptr) return true;
  errorCode = -1;
  errorText = "Logchannel '" + std::string(GetChannelName()) + "': " + error;
  return false;
}

void CCLogAdapterPlugin::WriteOwn() {
  if (m_destination == nullptr) return;
  // Polling first, without waiting, frees window places and fills m_resend. If a resend is
  // refused, new messages stay pending; the last poll picks up outcomes that arrived meanwhile.
  Collect(0);
  if (Resend()) WritePendingBatches();
  Collect(0);
}

bool CCLogAdapterPlugin::WriteMessage(CCBaseLog& message) {
  std::size_t written = 0;
  CCBaseLog* const messages[] = {&message};
  return WriteBatch(messages, written) && written == 1;
}

bool CCLogAdapterPlugin::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  written = 0;
  if (m_destination == nullptr) return false;
  for (CCBaseLog* message : messages) {
    SpoolRecord record = RecordOf(*message);
    Number(record);
    if (!Publish(std::move(record))) {
      // Takes the number back so that the stream has no gap: after 7, a refused message 8 leaves
      // the counter at 7, and the next attempt is 8 again.
      --m_lastNumber;
      return false;
    }
    ++written;
  }
  return true;
}

bool CCLogAdapterPlugin::WriteSpooled(std::span<SpooledMessage* const> messages,
                                      std::size_t& written) {
  written = 0;
  if (m_destination == nullptr) return false;
  // A record that already has an identity keeps it and its number, so it goes out under the same
  // id as before.
  for (SpooledMessage* message : messages) {
    SpoolRecord record = message->Record();
    // A record spooled by another kind of output has no place in a numbered stream yet.
    if (record.identity.empty()) Number(record);
    if (!Publish(std::move(record))) return false;
    ++written;
  }
  return true;
}

bool CCLogAdapterPlugin::Publish(SpoolRecord record) {
  // Waits only when the window is full. An undelivered outcome can end the wait without freeing a
  // place, hence the second check.
  if (m_window.size() >= m_windowLimit) Collect(BoundedTimeout(kWindowWaitMs));
  if (m_window.size() >= m_windowLimit) {
    m_errorText = "no acknowledgement for " + std::to_string(m_window.size()) + " messages";
    return false;
  }
  Sent sent{std::move(record), {}, {}};
  sent.id = MessageId(sent.record);
  AppendMessageJson(sent.payload, sent.record, m_origin);
  // Sequence numbers cannot serve as window keys, since spooled records may bring numbers of
  // another identity. A token used up by a refused publish is simply skipped.
  const std::uint64_t token = ++m_nextToken;
  if (!PublishSent(token, sent)) return false;
  // Entered only once the plugin has accepted it, so a refused message stays with the caller. No
  // outcome can come earlier, because only Collect polls.
  m_window.emplace(token, std::move(sent));
  return true;
}

bool CCLogAdapterPlugin::PublishSent(std::uint64_t token, const Sent& sent) {
  char error[kErrorSize] = {};
  if (m_plugin->publish(m_destination, token, sent.id.c_str(), sent.payload.data(),
                        sent.payload.size(), error, sizeof error) == 0)
    return true;
  m_errorText = error;
  return false;
}

void CCLogAdapterPlugin::Collect(int timeoutMs) {
  m_plugin->poll(m_destination, timeoutMs, &CCLogAdapterPlugin::OnOutcome, this);
}

void CCLogAdapterPlugin::OnOutcome(void* context, std::uint64_t token, int delivered) {
  auto* self = static_cast<CCLogAdapterPlugin*>(context);
  if (delivered != 0) {
    // The message keeps its place in the window and still counts towards the limit. Tokens no
    // longer in the window are ignored.
    self->m_window.erase(token);
  } else if (self->m_window.count(token) != 0) {
    self->m_resend.push_back(token);
  }
}

bool CCLogAdapterPlugin::Resend() {
  // Ascending tokens restore publishing order. With 9, 4, 7 queued and 7 refused, 4 is removed and
  // 7 and 9 wait for the next write.
  std::sort(m_resend.begin(), m_resend.end());
  std::size_t done = 0;
  for (; done < m_resend.size(); ++done) {
    auto sent = m_window.find(m_resend[done]);
    // A token acknowledged since it was queued is passed over as done.
    if (sent != m_window.end() && !PublishSent(sent->first, sent->second)) break;
  }
  m_resend.erase(m_resend.begin(), m_resend.begin() + static_cast<std::ptrdiff_t>(done));
  return m_resend.empty();
}

void CCLogAdapterPlugin::TakeUnconfirmed(std::vector<SpoolRecord>& out) {
  // The map runs by token, so records leave in publishing order. The resend queue is emptied too,
  // as its tokens refer to window entries.
  for (auto& [token, sent] : m_window) out.push_back(std::move(sent.record));
  m_window.clear();
  m_resend.clear();
}

void CCLogAdapterPlugin::Number(SpoolRecord& record) {
  record.identity = m_identity;
  record.sequence = ++m_lastNumber;
}
