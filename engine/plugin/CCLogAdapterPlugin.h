#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/plugin/MessageJson.h"
#include "engine/plugin/OrxDestinationPlugin.h"
#include "engine/spool/CCLogAdapterRemote.h"

namespace orx::platform {
class SharedLibrary;
}

// Output of a channel whose "LogDestination" names a destination plugin (OrxDestinationPlugin.h):
// the library "liborxlog-<name>.so" of the plugin directory (orx::platform::PluginDirectory),
// loaded when the channel is created. Without it, or with a library that is not a plugin of this
// version, the channel does not open and says which file it looked for.
//
// Every message is encoded as one JSON object (MessageJson.h) and published under an id made of
// the channel object's client identity and the message's number, so a peer with a duplicate
// check drops a resend. At most "PluginWindow" messages are out without an acknowledgement; one
// leaves the window only when its acknowledgement arrives, and one the plugin reports not
// delivered goes again under the same id. While the window is full the channel's messages stay
// pending under its buffering strategy. At close, what is unacknowledged goes to the spool with
// its identity and number (CCLogAdapterRemote.h).
//
// Threads: as the base class.
class CCLogAdapterPlugin : public CCLogAdapterRemote {
 public:
  CCLogAdapterPlugin(const CCLogAdapterArgs& args, const std::string& pluginName);
  ~CCLogAdapterPlugin() override;

  // Reads "PluginWindow", the plugin's keys and the base settings; the keys take effect at the
  // next opening of the channel.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  // Fails (errorCode -1) when the plugin is missing or refuses the settings.
  bool Open(std::int16_t& errorCode, std::string& errorText) override;
  bool WriteMessage(CCBaseLog& message) override;

 protected:
  void WriteOwn() override;
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;
  bool WriteSpooled(std::span<SpooledMessage* const> messages, std::size_t& written) override;
  void TakeUnconfirmed(std::vector<SpoolRecord>& out) override;
  bool HasUnconfirmed() const override { return !m_window.empty(); }
  void Number(SpoolRecord& record) override;

 private:
  struct Sent {
    SpoolRecord record;
    std::string id;
    std::string payload;
  };

  void LoadPlugin(const std::string& pluginName);
  // Publishes record (numbered already); false when the window is full or the plugin refuses.
  bool Publish(SpoolRecord record);
  bool PublishSent(std::uint64_t token, const Sent& sent);
  // Takes the outcomes the plugin knows, waiting at most timeoutMs for one.
  void Collect(int timeoutMs);
  // Publishes again what the plugin reported not delivered; false when it refuses.
  bool Resend();
  static void OnOutcome(void* context, std::uint64_t token, int delivered);

  std::unique_ptr<orx::platform::SharedLibrary> m_library;
  const OrxDestinationPlugin* m_plugin = nullptr;
  std::string m_loadError;
  void* m_destination = nullptr;
  std::vector<std::pair<std::string, std::string>> m_settings;
  MessageOrigin m_origin;
  std::size_t m_windowLimit = 1024;
  const std::string m_identity;
  std::uint64_t m_lastNumber = 0;
  std::uint64_t m_nextToken = 0;
  std::map<std::uint64_t, Sent> m_window;  // by token: publishing order
  std::vector<std::uint64_t> m_resend;     // tokens reported not delivered
};
