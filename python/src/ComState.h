// Process-wide state of the automation binding, shared by all of its objects.
#ifndef ORXLOG_PYTHON_COMSTATE_H
#define ORXLOG_PYTHON_COMSTATE_H

#include <atomic>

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
};

ComState& State();

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_COMSTATE_H
