/*
 * Passes each operation to systemctl and judges it by the exit status. IsServiceRunning caches its
 * answer until m_nextQuery, and Run resets that time so the next state check asks again.
 */
#include "server_manager/core/SystemdServiceController.h"

#include <utility>

#include "engine/platform/ProcessLauncher.h"

namespace {

constexpr auto kStateLifetime = std::chrono::seconds(1);

// systemctl's message without the line break at its end.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

SystemdServiceController::SystemdServiceController(std::string systemctl, std::string unit)
    : m_systemctl(std::move(systemctl)), m_unit(std::move(unit)) {}

bool SystemdServiceController::IsServiceRunning() {
  const auto now = std::chrono::steady_clock::now();
  // The default m_nextQuery is the clock's epoch, so the first call does not return the initial
  // false unasked.
  if (now < m_nextQuery) return m_running;
  std::string output;
  m_running =
      orx::platform::RunAndCapture(m_systemctl, {"is-active", "--quiet", m_unit}, output) == 0;
  m_nextQuery = now + kStateLifetime;
  return m_running;
}

bool SystemdServiceController::StartService(std::string& error) {
  return Run("start", error);
}

bool SystemdServiceController::StopService(std::string& error) {
  return Run("stop", error);
}

// --no-block: the request is queued and systemctl returns at once, as the window expects.
bool SystemdServiceController::Run(const char* verb, std::string& error) {
  // Reset before the command runs, so a failed request also drops the cached state.
  m_nextQuery = {};
  std::string output;
  const int status =
      orx::platform::RunAndCapture(m_systemctl, {"--no-block", verb, m_unit}, output);
  if (status == 0) return true;
  error = Trimmed(output);
  if (error.empty()) error = m_systemctl + " " + verb + " " + m_unit + " failed";
  // Added to systemctl's own text as well as to the fallback, for example "systemctl stop
  // orxlogserver.service failed (exit status 5)". A negative status adds nothing.
  if (status > 0) error += " (exit status " + std::to_string(status) + ")";
  return false;
}
