#include "engine/logging/RunState.h"

#include <chrono>
#include <thread>

constinit RunState RunState::s_process;

void RunState::End() {
  m_running = false;
  // Scopes are short: a sender waiting for room in a channel stops waiting once the run ended.
  while (m_scopes.load() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void RunState::ForgetAfterFork() {
  m_scopes = 0;
  m_running = false;
}
