/*
 * Fills the destination table that channels are created from, pairing each configuration value
 * with a function that builds its adapter. Nothing is constructed here; an adapter comes into
 * being when the factory calls its creator.
 */
#include "engine/logging/CCLogDestinations.h"

#include <memory>
#include <utility>

#include "engine/console/CCLogAdapterConsole.h"
#include "engine/logging/CCLogAdapterFactory.h"
#include "engine/plugin/CCLogAdapterPlugin.h"
#include "engine/serverlink/CCLogAdapterServerCOM.h"
#include "engine/shipping/CCLogAdapterJournal.h"
#include "engine/shipping/CCLogAdapterSyslog.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileKLF.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXLS.h"
#include "engine/store/CCLogAdapterFileXML.h"

namespace {

// One instantiation per adapter class gives them all the single signature Creator expects; the
// result converts to a base pointer, which CCLogAdapter's virtual destructor makes deletable.
template <class Adapter>
std::unique_ptr<CCLogAdapter> Make(const CCLogAdapterArgs& args) {
  return std::make_unique<Adapter>(args);
}

}  // namespace

void RegisterLogDestinations() {
  // The values are compared exactly.
  const std::pair<const char*, CCLogAdapterFactory::Creator> destinations[] = {
      {"FILE", Make<CCLogAdapterFileKLF>},    {"KLF", Make<CCLogAdapterFileKLF>},
      {"NOTHING", Make<CCLogAdapterFileKLF>}, {"TXT", Make<CCLogAdapterFileTXT>},
      {"HTML", Make<CCLogAdapterFileHTML>},   {"XML", Make<CCLogAdapterFileXML>},
      {"XLS", Make<CCLogAdapterFileXLS>},     {"SVRCOM", Make<CCLogAdapterServerCOM>},
      {"SYSLOG", Make<CCLogAdapterSyslog>},   {"JOURNAL", Make<CCLogAdapterJournal>},
      {"CONSOLE", Make<CCLogAdapterConsole>},
  };
  // Runs again at each new initialisation, so an entry registered earlier under one of these names
  // is overwritten.
  for (const auto& [name, creator] : destinations) CCLogAdapterFactory::Register(name, creator);
  // Destinations of plugins, loaded when a channel names them.
  CCLogAdapterFactory::Register("NATS", [](const CCLogAdapterArgs& args) {
    // Make passes only args, but this adapter also needs the plugin's name, hence the lambda.
    return std::make_unique<CCLogAdapterPlugin>(args, "nats");
  });
}
