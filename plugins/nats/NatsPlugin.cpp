// The table of the NATS destination plugin (engine/plugin/OrxDestinationPlugin.h).
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/plugin/OrxDestinationPlugin.h"
#include "plugins/nats/NatsDestination.h"

namespace {

constexpr const char* kKeys[] = {"NatsServers",      "NatsSubject",         "NatsStream",
                                 "NatsCreateStream", "NatsCredentialsFile", "NatsTokenFile",
                                 "NatsTlsCaFile",    "NatsAckTimeout"};

void CopyError(const std::string& text, char* error, std::size_t errorSize) {
  if (errorSize == 0) return;
  const std::size_t length = std::min(text.size(), errorSize - 1);
  std::memcpy(error, text.data(), length);
  error[length] = '\0';
}

void* Open(const OrxDestinationSetting* settings, std::size_t count, char* error,
           std::size_t errorSize) {
  try {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < count; ++i)
      values.emplace_back(settings[i].name, settings[i].value);
    NatsDestination::Settings parsed;
    std::string reason;
    NatsDestination* destination = nullptr;
    if (NatsDestination::ParseSettings(values, parsed, reason))
      destination = NatsDestination::Open(parsed, reason);
    if (destination == nullptr) CopyError(reason, error, errorSize);
    return destination;
  } catch (const std::exception& failure) {
    CopyError(failure.what(), error, errorSize);
    return nullptr;
  }
}

int Publish(void* destination, std::uint64_t token, const char* id, const char* payload,
            std::size_t size, char* error, std::size_t errorSize) {
  try {
    std::string reason;
    const int result =
        static_cast<NatsDestination*>(destination)->Publish(token, id, payload, size, reason);
    if (result != 0) CopyError(reason, error, errorSize);
    return result;
  } catch (const std::exception& failure) {
    CopyError(failure.what(), error, errorSize);
    return 1;
  }
}

std::size_t Poll(void* destination, int timeoutMs, OrxDestinationOutcome outcome, void* context) {
  try {
    const auto outcomes = static_cast<NatsDestination*>(destination)->Poll(timeoutMs);
    for (const auto& [token, delivered] : outcomes) outcome(context, token, delivered ? 1 : 0);
    return outcomes.size();
  } catch (const std::exception&) {
    return 0;
  }
}

void Close(void* destination) {
  delete static_cast<NatsDestination*>(destination);
}

const OrxDestinationPlugin kPlugin = {ORX_DESTINATION_PLUGIN_VERSION,
                                      kKeys,
                                      sizeof kKeys / sizeof kKeys[0],
                                      Open,
                                      Publish,
                                      Poll,
                                      Close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const OrxDestinationPlugin*
orx_destination_plugin() {
  return &kPlugin;
}
