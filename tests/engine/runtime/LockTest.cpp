/*
 * Checks the runtime's locks and semaphore across real threads. Lock(false) serves as a probe that
 * reports at once whether a lock is free, while Lock(true) waits. CCLock may be released by any
 * thread, whereas CCThreadLock belongs to the thread that took it and nests there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/runtime/CCAutoLock.h"
#include "engine/runtime/CCLock.h"
#include "engine/runtime/CCSemaphore.h"
#include "engine/runtime/CCThreadLock.h"

TEST(CCLock, TryLockOnAHeldLockFailsAtOnceAndAnyThreadMayRelease) {
  CCLock lock;
  ASSERT_TRUE(lock.Lock(false));
  EXPECT_FALSE(lock.Lock(false));
  std::thread([&] { lock.Unlock(); }).join();
  EXPECT_TRUE(lock.Lock(false));
  lock.Unlock();
  lock.Unlock();  // releasing a free lock changes nothing
  // Had the extra release been counted, both of these tries would succeed.
  EXPECT_TRUE(lock.Lock(false));
  EXPECT_FALSE(lock.Lock(false));
}

TEST(CCLock, WaitingLockBlocksUntilReleased) {
  CCLock lock;
  lock.Lock(true);
  std::atomic<bool> obtained{false};
  std::thread waiter([&] {
    lock.Lock(true);
    obtained = true;
  });
  // Gives the waiter time to reach the lock; a slow start can hide a failure here but not cause
  // one.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(obtained.load());
  lock.Unlock();
  waiter.join();
  EXPECT_TRUE(obtained.load());
}

TEST(CCLock, ExcludesEveryOtherThreadWhileHeld) {
  // More threads than cores, so that holders are preempted and waiters both spin and sleep.
  CCLock lock;
  constexpr int kThreads = 6;
  constexpr int kRounds = 20000;
  long counter = 0;  // guarded by lock only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        CCAutoLock guard(lock);
        // Reading and writing apart lets a broken lock show: two threads that both see 5 both
        // write 6, and the total stays below 6 * 20000 = 120000.
        const long seen = counter;
        if (round % 64 == 0) std::this_thread::yield();  // holds on while others queue up
        counter = seen + 1;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(CCThreadLock, OwnerNestsAndOnlyTheOwnerReleases) {
  CCThreadLock lock;
  ASSERT_TRUE(lock.Lock(true));
  ASSERT_TRUE(lock.Lock(true));
  // Probes from a new thread because the owner's own try would simply nest, and releases what it
  // took so that the probe leaves the lock as it was.
  auto otherThreadCanTake = [&] {
    bool taken = false;
    std::thread([&] {
      taken = lock.Lock(false);
      if (taken) lock.Unlock();
    }).join();
    return taken;
  };
  std::thread([&] { lock.Unlock(); }).join();  // not the owner: ignored
  lock.Unlock();
  EXPECT_FALSE(otherThreadCanTake()) << "one of two nested locks is still held";
  lock.Unlock();
  EXPECT_TRUE(otherThreadCanTake());
}

TEST(CCThreadLock, AnUnmatchedUnlockDoesNotUnbalanceLaterUse) {
  CCThreadLock lock;
  lock.Lock(true);
  lock.Unlock();
  lock.Unlock();  // one too many
  lock.Lock(true);
  lock.Unlock();
  bool taken = false;
  std::thread([&] { taken = lock.Lock(false); }).join();
  EXPECT_TRUE(taken);
}

TEST(CCSemaphore, CountsSignalsAcrossThreads) {
  CCSemaphore semaphore(1);
  std::atomic<int> passed{0};
  std::thread waiter([&] {
    for (int i = 0; i < 3; ++i) {
      semaphore.Wait(false);
      ++passed;
    }
  });
  // The initial count of 1 and these two signals cover the three waits; a lost signal would show
  // as a join that does not return.
  semaphore.Signal();
  semaphore.Signal();
  waiter.join();
  EXPECT_EQ(passed.load(), 3);
}
