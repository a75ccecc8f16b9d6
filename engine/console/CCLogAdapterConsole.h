#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/console/ConsoleFormat.h"
#include "engine/logging/CCLogAdapter.h"
#include "engine/platform/ConsoleStream.h"

// Output of a channel whose "LogDestination" is "CONSOLE": every message as text on the
// process's standard output or standard error ("ConsoleStream"), in the layout of
// "ConsoleLayout" (ConsoleFormat.h). Levels are coloured when the stream is a terminal and the
// environment variable NO_COLOR is unset or empty.
//
// Written by the channel's thread at every write period, like the other outputs: one write per
// batch, the channel's buffering strategy and dropped-messages note apply as to files; the
// engine's registration notices ("not registered explicitely") are not shown. A stream
// that refuses a write (a closed pipe) loses that batch; the failure is reported once to the
// system log, and later batches are tried again. Threads: as the base class.
class CCLogAdapterConsole : public CCLogAdapter {
 public:
  explicit CCLogAdapterConsole(const CCLogAdapterArgs& args);

  // Reads "ConsoleStream" and "ConsoleLayout", then the base settings.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  void WritePending() override;
  bool WriteMessage(CCBaseLog& message) override;

 protected:
  // Writes the batch's lines before the batch counts as written, so that senders see a write
  // under way while the console stream holds it (a full pipe) and the strategy acts.
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;

 private:
  void Flush();

  orx::platform::ConsoleStream m_stream = orx::platform::ConsoleStream::StandardError;
  std::optional<ConsoleFormat> m_format;
  std::string m_buffer;
  bool m_failureReported = false;
};
