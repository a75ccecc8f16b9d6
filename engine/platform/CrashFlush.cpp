#include "engine/platform/CrashFlush.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <thread>

namespace orx::platform {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr char kWake = 'w';
constexpr char kStop = 's';

// Read by the handlers, which may run at any moment: plain words and lock-free atomics only.
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_flushing{false};  // set by the first fault; later faults do not wait
std::atomic<int> g_wakeWrite{-1};
std::atomic<int> g_doneRead{-1};
std::atomic<long> g_boundMs{0};

// Owned by Install and Uninstall.
int g_wakeRead = -1;
int g_doneWrite = -1;
std::thread* g_flusher = nullptr;
CrashFlush::FlushFunction g_flush = nullptr;
std::chrono::milliseconds g_bound{0};

long MillisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Async-signal-safe: wakes the flusher and waits for its answer, at most the bound.
void AwaitFlush() {
  const int wake = g_wakeWrite.load();
  const int done = g_doneRead.load();
  if (wake < 0 || done < 0 || write(wake, &kWake, 1) != 1) return;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    const long remaining = g_boundMs.load() - MillisecondsSince(start);
    if (remaining <= 0) return;
    pollfd answer{done, POLLIN, 0};
    const int ready = poll(&answer, 1, static_cast<int>(remaining));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

// The first fault flushes; every fault then gives the process back to what was there before.
bool ShouldFlush() {
  return g_armed.load() && !g_flushing.exchange(true);
}

int SlotOf(int signal) {
  for (int slot = 0; slot < kSignalCount; ++slot) {
    if (kFatalSignals[slot] == signal) return slot;
  }
  return -1;
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (ShouldFlush()) AwaitFlush();
  // The signal stays blocked until this handler returns: a fault raised by an instruction occurs
  // again when it is retried, a raised one is delivered again, either way to the restored
  // disposition.
  const int slot = SlotOf(signal);
  if (slot >= 0) sigaction(signal, &g_previous[slot], nullptr);
  raise(signal);
  errno = savedErrno;
}

[[noreturn]] void OnTerminate() {
  if (ShouldFlush()) AwaitFlush();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == &OnFatalSignal;
}

void RunFlusher() {
  // Signals meant for the process go to the application's threads, never to this one.
  sigset_t blocked;
  sigfillset(&blocked);
  for (int signal : kFatalSignals) sigdelset(&blocked, signal);
  pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
  for (;;) {
    char command = 0;
    const ssize_t got = read(g_wakeRead, &command, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || command == kStop) return;
    // A little of the bound is left for the answer to reach the waiting handler.
    g_flush(std::chrono::steady_clock::now() + g_bound * 9 / 10);
    if (write(g_doneWrite, &command, 1) != 1) return;
  }
}

void ClosePipes() {
  for (int* fd : {&g_wakeRead, &g_doneWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  for (std::atomic<int>* fd : {&g_wakeWrite, &g_doneRead}) {
    const int old = fd->exchange(-1);
    if (old >= 0) close(old);
  }
}

bool OpenPipes() {
  int wake[2];
  int done[2];
  if (pipe2(wake, O_CLOEXEC) != 0) return false;
  if (pipe2(done, O_CLOEXEC) != 0) {
    close(wake[0]);
    close(wake[1]);
    return false;
  }
  // The handler must never block on a full pipe.
  fcntl(wake[1], F_SETFL, O_NONBLOCK);
  g_wakeRead = wake[0];
  g_wakeWrite = wake[1];
  g_doneRead = done[0];
  g_doneWrite = done[1];
  return true;
}

void RestoreHandlers() {
  g_armed = false;
  for (int slot = 0; slot < kSignalCount; ++slot) {
    struct sigaction current {};
    if (sigaction(kFatalSignals[slot], nullptr, &current) == 0 && IsOurs(current)) {
      sigaction(kFatalSignals[slot], &g_previous[slot], nullptr);
    }
  }
  if (std::get_terminate() == &OnTerminate) std::set_terminate(g_previousTerminate);
}

// The child of a fork has the parent's handlers but not its flusher thread, and the pipes lead
// to the parent's flusher: the child takes the handlers down and lets the thread object go.
void ForgetInChild() {
  if (g_flusher == nullptr) return;
  RestoreHandlers();
  ClosePipes();
  // The thread does not exist here: its object is never joined nor deleted.
  g_flusher = nullptr;
}

}  // namespace

bool CrashFlush::Install(FlushFunction flush, std::chrono::milliseconds bound) {
  if (g_flusher != nullptr) return true;
  static const bool forkHandled = pthread_atfork(nullptr, nullptr, &ForgetInChild) == 0;
  if (!forkHandled || !OpenPipes()) return false;
  g_flush = flush;
  g_bound = bound;
  g_boundMs = static_cast<long>(bound.count());
  try {
    g_flusher = new std::thread(&RunFlusher);
  } catch (...) {
    ClosePipes();
    return false;
  }
  struct sigaction ours {};
  ours.sa_sigaction = &OnFatalSignal;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&ours.sa_mask);
  for (int slot = 0; slot < kSignalCount; ++slot) {
    sigaction(kFatalSignals[slot], &ours, &g_previous[slot]);
  }
  g_previousTerminate = std::set_terminate(&OnTerminate);
  g_flushing = false;
  g_armed = true;
  return true;
}

void CrashFlush::Uninstall() {
  if (g_flusher == nullptr) return;
  RestoreHandlers();
  // A blocking write: the flusher may be busy with a flush and read it afterwards.
  const int wake = g_wakeWrite.load();
  fcntl(wake, F_SETFL, 0);
  if (write(wake, &kStop, 1) == 1) {
    g_flusher->join();
  } else {
    g_flusher->detach();
  }
  delete g_flusher;
  g_flusher = nullptr;
  ClosePipes();
}

bool CrashFlush::Installed() {
  return g_flusher != nullptr;
}

}  // namespace orx::platform
