/*
 * Keeps one process-wide table from destination name to creator function, guarded by one mutex.
 * Register changes the table; Create looks a name up and builds the adapter.
 */
#include "engine/logging/CCLogAdapterFactory.h"

#include <map>
#include <mutex>

#include "engine/logging/CCLogAdapter.h"

namespace {

std::mutex& RegisteredLock() {
  static std::mutex lock;
  return lock;
}

// Never destroyed: a channel's thread may still reconfigure while the process exits.
std::map<std::string, CCLogAdapterFactory::Creator>& Registered() {
  static auto* const table = new std::map<std::string, CCLogAdapterFactory::Creator>();
  return *table;
}

}  // namespace

std::unique_ptr<CCLogAdapter> CCLogAdapterFactory::Create(const std::string& destination,
                                                          const CCLogAdapterArgs& args,
                                                          std::string& unknownReason) {
  Creator creator;
  {
    std::lock_guard<std::mutex> guard(RegisteredLock());
    auto registered = Registered().find(destination);
    // Copied, so that the call below needs no lock: a creator may itself use the table, and a
    // concurrent Register cannot destroy the function while it runs.
    if (registered != Registered().end()) creator = registered->second;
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
    // Erasing a name that is not in the table does nothing.
    Registered().erase(destination);
  }
}
