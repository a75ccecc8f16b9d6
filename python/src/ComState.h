// Process-wide state of the automation binding, shared by all of its objects.
#ifndef ORXLOG_PYTHON_COMSTATE_H
#define ORXLOG_PYTHON_COMSTATE_H

#include <atomic>
#include <shared_mutex>

namespace orx::python {

struct ComState {
  // When false the logging members do nothing and report success.
  std::atomic<bool> enabled{true};
  // Set by a successful Initialize through this binding, cleared by Deinitialize. Not the
  // library's own state: a disabled Initialize sets it without touching the library.
  std::atomic<bool> initialized{false};
  // Live OrxLogLib objects; the last one to go de-initialises the library.
  std::atomic<long> libObjects{0};
  // Print a notice to standard error when the last OrxLogLib object de-initialises the library.
  std::atomic<bool> showAutoDeinitNotice{false};
  // Held shared while a channel object looked up by name is used, exclusively while the library
  // is de-initialised: the channel is not deleted under such a call.
  std::shared_mutex channelUse;
};

ComState& State();

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_COMSTATE_H
