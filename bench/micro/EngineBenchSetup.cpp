/*
 * Makes a temporary directory, writes a configuration into it, initialises the logging library
 * from that and opens one channel, then publishes the object through g_current for Current() to
 * hand out. The destructor undoes these steps in reverse. Channel(), Module() and Current()
 * dereference their pointers unchecked, so they may be used only once Ok() has returned true and
 * while the object lives.
 */
#include "bench/micro/EngineBenchSetup.h"

#include <stdlib.h>

#include <fstream>

#include <orxloglib2/OrxLogLib.h>

#include "engine/logging/CCLogAdapter.h"
#include "engine/logging/CCLogChannel.h"
#include "engine/logging/CCModuleLogging.h"

namespace orx::bench {
namespace {

constexpr const char* kChannelName = "Micro";
EngineBenchSetup* g_current = nullptr;

}  // namespace

EngineBenchSetup::EngineBenchSetup() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orx-micro-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable string, which then
  // holds the directory's real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    m_error = "cannot create a temporary directory";
    return;
  }
  m_directory = pattern;
  const std::string configPath = (m_directory / "micro.kcf").string();
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // Initialize gets its path.
  std::ofstream(configPath) << "[StdLog]\nLogDirectory = " << m_directory.string() << "/stdlog\n"
                            << "[" << kChannelName << "]\nLogDestination = KLF\n"
                            << "LogDirectory = " << m_directory.string() << "\n"
                            << "LogMaxFileSizeKB = 1000000\nLogMaxFiles = 0\n"
                            << "LogWritePeriod = 3600\n"
                            << "PreRegisteredModules = Net\nPreRegisteredCases = Recv\n";
  OrxLogLib& library = GetOrxLogLib();
  if (library.Initialize("OrxMicroBench", configPath.c_str())) {
    m_channel = library.OpenLogChannel(kChannelName);
  }
  if (m_channel == nullptr) m_error = library.GetLastErrorDescription();
  g_current = this;
}

EngineBenchSetup::~EngineBenchSetup() {
  g_current = nullptr;
  if (m_channel != nullptr) DropPending();
  GetOrxLogLib().Deinitialize();
  std::error_code ignored;
  // The path is empty when mkdtemp failed. With the error_code overload, a failed removal does not
  // throw out of the destructor.
  if (!m_directory.empty()) std::filesystem::remove_all(m_directory, ignored);
}

OrxOutputLogChannel& EngineBenchSetup::Channel() {
  return *m_channel;
}

CCModuleLogging& EngineBenchSetup::Module() {
  return static_cast<CCLogChannel*>(m_channel)->Module();
}

void EngineBenchSetup::DropPending() {
  Module().Adapter()->Pending().TakeAll();
}

EngineBenchSetup& EngineBenchSetup::Current() {
  return *g_current;
}

}  // namespace orx::bench
