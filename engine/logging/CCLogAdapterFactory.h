#pragma once

#include <functional>
#include <memory>
#include <string>

class CCLogAdapter;
struct CCLogAdapterArgs;

// The "LogDestination" table: which adapter a channel writes to. The outputs register their
// destinations (RegisterLogDestinations at initialisation, test doubles themselves); the table
// knows none of them. All members are thread-safe.
class CCLogAdapterFactory {
 public:
  using Creator = std::function<std::unique_ptr<CCLogAdapter>(const CCLogAdapterArgs&)>;

  // The adapter for destination (compared exactly), owned by the caller; null for a value the
  // table does not know, with a reason in unknownReason. The adapter's constructor runs under
  // no lock of the table.
  static std::unique_ptr<CCLogAdapter> Create(const std::string& destination,
                                              const CCLogAdapterArgs& args,
                                              std::string& unknownReason);

  // Adds or replaces a destination for this process; a null creator removes it again.
  static void Register(const std::string& destination, Creator creator);
};
