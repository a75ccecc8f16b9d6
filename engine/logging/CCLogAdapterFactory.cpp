#include "engine/logging/CCLogAdapterFactory.h"

#include <map>
#include <mutex>

#include "engine/logging/CCLogAdapter.h"
#include "engine/serverlink/CCLogAdapterServerCOM.h"
#include "engine/store/CCLogAdapterFileHTML.h"
#include "engine/store/CCLogAdapterFileKLF.h"
#include "engine/store/CCLogAdapterFileTXT.h"
#include "engine/store/CCLogAdapterFileXLS.h"
#include "engine/store/CCLogAdapterFileXML.h"

namespace {

template <class Adapter>
std::unique_ptr<CCLogAdapter> Make(const CCLogAdapterArgs& args) {
  return std::make_unique<Adapter>(args);
}

// The "LogDestination" values the library knows, compared exactly.
const std::map<std::string, CCLogAdapterFactory::Creator>& BuiltInTable() {
  static const std::map<std::string, CCLogAdapterFactory::Creator> table = {
      {"FILE", Make<CCLogAdapterFileKLF>},    {"KLF", Make<CCLogAdapterFileKLF>},
      {"NOTHING", Make<CCLogAdapterFileKLF>}, {"TXT", Make<CCLogAdapterFileTXT>},
      {"HTML", Make<CCLogAdapterFileHTML>},   {"XML", Make<CCLogAdapterFileXML>},
      {"XLS", Make<CCLogAdapterFileXLS>},     {"SVRCOM", Make<CCLogAdapterServerCOM>},
  };
  return table;
}

std::mutex& RegisteredLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, CCLogAdapterFactory::Creator>& Registered() {
  static std::map<std::string, CCLogAdapterFactory::Creator> table;
  return table;
}

}  // namespace

std::unique_ptr<CCLogAdapter> CCLogAdapterFactory::Create(const std::string& destination,
                                                          const CCLogAdapterArgs& args,
                                                          std::string& unknownReason) {
  Creator creator;
  {
    std::lock_guard<std::mutex> guard(RegisteredLock());
    auto registered = Registered().find(destination);
    if (registered != Registered().end()) creator = registered->second;
  }
  if (!creator) {
    auto builtIn = BuiltInTable().find(destination);
    if (builtIn != BuiltInTable().end()) creator = builtIn->second;
  }
  if (creator) return creator(args);
  unknownReason = "Unknown LogDestination '" + destination + "'";
  return nullptr;
}

void CCLogAdapterFactory::Register(const std::string& destination, Creator creator) {
  std::lock_guard<std::mutex> guard(RegisteredLock());
  if (creator) {
    Registered()[destination] = std::move(creator);
  } else {
    Registered().erase(destination);
  }
}
