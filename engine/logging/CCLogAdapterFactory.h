#pragma once

#include <functional>
#include <memory>
#include <string>

class CCLogAdapter;
struct CCLogAdapterArgs;

// The "LogDestination" table: which adapter a channel writes to.
class CCLogAdapterFactory {
 public:
  using Creator = std::function<std::unique_ptr<CCLogAdapter>(const CCLogAdapterArgs&)>;

  // The adapter for destination (compared exactly); null for a value the table does not know,
  // with a reason in unknownReason.
  static std::unique_ptr<CCLogAdapter> Create(const std::string& destination,
                                              const CCLogAdapterArgs& args,
                                              std::string& unknownReason);

  // Adds or replaces a destination for this process (test doubles register themselves here);
  // a null creator removes it again.
  static void Register(const std::string& destination, Creator creator);
};
