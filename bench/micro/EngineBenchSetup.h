#pragma once

#include <filesystem>
#include <string>

class CCLogChannel;
class CCModuleLogging;
class OrxOutputLogChannel;

namespace orx::bench {

// The engine as the micro-benchmarks use it: the library initialised from a configuration in a
// fresh temporary directory, with one open KLF channel whose periodic write is an hour away, so
// that the benchmarks decide when pending messages are written or let go. Everything is removed
// again on destruction.
class EngineBenchSetup {
 public:
  EngineBenchSetup();
  ~EngineBenchSetup();
  EngineBenchSetup(const EngineBenchSetup&) = delete;
  EngineBenchSetup& operator=(const EngineBenchSetup&) = delete;

  // False with Error() set when the library or the channel could not be opened.
  bool Ok() const { return m_channel != nullptr; }
  const std::string& Error() const { return m_error; }

  // The temporary directory; the channel writes below it.
  const std::filesystem::path& Directory() const { return m_directory; }
  OrxOutputLogChannel& Channel();
  CCModuleLogging& Module();
  // Lets every pending handle of the channel go, unwritten.
  void DropPending();

  // The one set-up of the running benchmark program.
  static EngineBenchSetup& Current();

 private:
  std::filesystem::path m_directory;
  std::string m_error;
  OrxOutputLogChannel* m_channel = nullptr;
};

}  // namespace orx::bench
