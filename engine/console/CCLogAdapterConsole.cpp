#include "engine/console/CCLogAdapterConsole.h"

#include "engine/logging/ConfigRead.h"
#include "engine/platform/Environment.h"
#include "engine/platform/SystemLog.h"

namespace {

// A batch is written in pieces of about this size, so that a large backlog does not make one
// large buffer.
constexpr std::size_t kFlushSize = std::size_t{64} * 1024;

}  // namespace

CCLogAdapterConsole::CCLogAdapterConsole(const CCLogAdapterArgs& args) : CCLogAdapter(args) {
  CCLogAdapterConsole::Reconfigure(args.regions, true);
}

bool CCLogAdapterConsole::Reconfigure(const CCRegionSet& regions, bool construction) {
  using orx::platform::ConsoleStream;
  const std::string stream = ReadString(regions, GetChannelName(), "ConsoleStream", "STDERR");
  m_stream = stream == "STDOUT" ? ConsoleStream::StandardOutput : ConsoleStream::StandardError;
  const std::string layout = ReadString(regions, GetChannelName(), "ConsoleLayout", "COMPACT");
  const bool colour = !orx::platform::GetEnvironmentValue("NO_COLOR").has_value();
  m_format.emplace(layout == "TEXT" ? ConsoleLayout::Text : ConsoleLayout::Compact,
                   orx::platform::IsTerminal(m_stream), colour);
  SetCurrentOutput(m_stream == ConsoleStream::StandardOutput ? "stdout" : "stderr");
  return CCLogAdapter::Reconfigure(regions, construction);
}

// The batch loop lets the engine's registration notices go unwritten, as the shipping outputs
// do: on a console they would only stand between the user and the messages.
void CCLogAdapterConsole::WritePending() {
  WritePendingBatches();
  Flush();
}

bool CCLogAdapterConsole::WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) {
  const bool sent = CCLogAdapter::WriteBatch(messages, written);
  Flush();
  return sent;
}

bool CCLogAdapterConsole::WriteMessage(CCBaseLog& message) {
  m_format->Append(m_buffer, message);
  if (m_buffer.size() >= kFlushSize) Flush();
  return true;
}

void CCLogAdapterConsole::Flush() {
  if (m_buffer.empty()) return;
  if (!orx::platform::WriteToConsole(m_stream, m_buffer) && !m_failureReported) {
    m_failureReported = true;
    // Never destroyed: the library's final writes at process end may still report.
    static const orx::platform::SystemLog* const systemLog =
        new orx::platform::SystemLog("OrxLogLib");
    systemLog->Report(orx::platform::SystemLogSeverity::Error,
                      std::string("Log channel ") + GetChannelName() +
                          ": the console stream refused a write; messages are lost");
  }
  m_buffer.clear();
}
