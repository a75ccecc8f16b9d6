#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Whether the library is running, and which run it is. Messages and channels ask it on every
// message instead of the library object, so that the output side needs nothing of the library.
//
// Senders work inside a Scope. End first ends the run (new scopes are refused, senders waiting
// for room stop waiting), then waits until every scope has ended; only then may the caller take
// the run's channels apart. All members are thread-safe.
class RunState {
 public:
  // A sender's use of the current run's channels. While a scope that Entered() lives, End does
  // not return. Scopes nest. Not entered when no run is going on or it is ending: the sender
  // then touches no channel.
  class Scope {
   public:
    // Counted before the run is checked: End clears the run before it waits for the count, so
    // either it sees this scope or this scope sees the run ended.
    Scope() : m_scopes(Process().ScopesOfThisThread()) {
      m_scopes.fetch_add(1);
      m_entered = Process().m_running.load();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { m_scopes.fetch_sub(1); }
    bool Entered() const { return m_entered; }

   private:
    std::atomic<long>& m_scopes;
    bool m_entered;
  };

  // The process's run state. Constant-initialised: usable before and after every static object.
  static RunState& Process() { return s_process; }

  bool IsRunning() const { return m_running.load(); }
  // Counts runs: a message belongs to the run it was created in.
  std::uint64_t Generation() const { return m_generation.load(); }

  // Starts counting a new run (its channels are being opened); not yet running.
  void NextGeneration() { ++m_generation; }
  // The run's channels are open: senders may enter.
  void Start() { m_running = true; }
  // Refuses new scopes and waits until the entered ones have ended.
  void End();
  // In a child process after fork(): no run, and none of the parent's scopes.
  void ForgetAfterFork();

 private:
  // Scopes alive, entered or not, counted in stripes: each thread counts in one stripe of its
  // own cache line, so that senders on different cores never pass a line back and forth.
  static constexpr std::size_t kStripes = 64;
  struct alignas(64) Stripe {
    std::atomic<long> scopes{0};
  };

  constexpr RunState() = default;
  std::atomic<long>& ScopesOfThisThread();
  long ScopesAlive() const;

  static constinit RunState s_process;

  // Read by every sender, written once per run: on a line of its own.
  alignas(64) std::atomic<bool> m_running{false};
  std::atomic<std::uint64_t> m_generation{0};
  std::atomic<std::size_t> m_threadsSeen{0};
  Stripe m_stripes[kStripes];
};
