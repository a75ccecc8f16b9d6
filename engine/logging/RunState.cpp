#include "engine/logging/RunState.h"

#include <chrono>
#include <thread>

constinit RunState RunState::s_process;

std::atomic<long>& RunState::ScopesOfThisThread() {
  thread_local const std::size_t stripe = m_threadsSeen.fetch_add(1) % kStripes;
  return m_stripes[stripe].scopes;
}

long RunState::ScopesAlive() const {
  // A scope counts up and down in the same stripe, so each stripe holds its live scopes.
  long alive = 0;
  for (const Stripe& stripe : m_stripes) alive += stripe.scopes.load();
  return alive;
}

void RunState::End() {
  m_running = false;
  // Scopes are short: a sender waiting for room in a channel stops waiting once the run ended.
  while (ScopesAlive() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void RunState::ForgetAfterFork() {
  for (Stripe& stripe : m_stripes) stripe.scopes = 0;
  m_running = false;
}
