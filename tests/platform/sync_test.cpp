// Locks, events, interlocked helpers and thread-local current values.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/critical_section.h"
#include "platform/interlocked.h"
#include "platform/sync_event.h"
#include "platform/thread_value.h"

namespace zeb {
namespace {

// Exercises the platform's synchronization helpers: a recursive critical section with its scoped
// guard, events in auto-reset and manual-reset modes, interlocked helpers over std::atomic, thread
// ids, a tick counter, and a per-type slot that prefers a thread's own pointer over a process-wide
// one. Several tests start real threads to show what one thread sees of another's state. They join
// those threads before checking, so the checks read settled values.
TEST(CriticalSection, IsRecursiveOnTheOwningThread) {
  TZebCriticalSection cs;
  cs.Enter();
  cs.Enter();
  // TryEnter by the owner also succeeds recursively and adds to the count, which gives 3.
  EXPECT_TRUE(cs.TryEnter());
  EXPECT_EQ(cs.RecursionCount(), 3);
  EXPECT_TRUE(cs.OwnedByCurrentThread());
  cs.Leave();
  cs.Leave();
  // Ownership lasts until Leave has matched every Enter.
  EXPECT_TRUE(cs.OwnedByCurrentThread());
  cs.Leave();
  EXPECT_FALSE(cs.OwnedByCurrentThread());
  EXPECT_EQ(cs.LockCount(), 0);
}

TEST(CriticalSection, LeaveByANonOwnerIsRefusedAndChangesNothing) {
  TZebCriticalSection cs;
  // Leave without ownership throws ELockError instead of releasing anything.
  EXPECT_THROW(cs.Leave(), ELockError);  // nobody owns it
  cs.Enter();
  std::thread other([&] {
    EXPECT_THROW(cs.Leave(), ELockError);
    // TryEnter from another thread returns false while the main thread holds the lock.
    EXPECT_FALSE(cs.TryEnter());  // still held by the main thread
  });
  other.join();
  EXPECT_TRUE(cs.OwnedByCurrentThread());
  cs.Leave();
  // Once the main thread has fully released it, another thread can take it.
  std::thread again([&] {
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
  });
  again.join();
}

TEST(CriticalSection, ExcludesOtherThreadsUnderContention) {
  TZebCriticalSection cs;
  int64_t plain = 0;  // guarded only by the lock
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  constexpr int kThreads = 6, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        TZebLock outer(cs);
        TZebLock inner(cs);  // recursion under contention
        // inside counts the threads past both locks, so a value other than 0 before the increment
        // means two threads overlapped.
        if (inside.fetch_add(1) != 0) overlap = true;
        ++plain;
        inside.fetch_sub(1);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_FALSE(overlap);
  // Any lost increment of plain would leave it under 6 × 20000 = 120000.
  EXPECT_EQ(plain, int64_t{kThreads} * kRounds);
  EXPECT_EQ(cs.LockCount(), 0);
}

TEST(CriticalSection, GuardLeavesWhenTheScopeThrows) {
  TZebCriticalSection cs;
  try {
    // The guard's destructor runs during unwinding, so the lock is free when the other thread
    // tries it.
    TZebLock guard(cs);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  std::thread other([&] {
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
  });
  other.join();
}

TEST(Event, AutoResetReleasesOneWaitAndResets) {
  // Going by these tests, the first argument selects manual reset and the second the initial
  // signalled state.
  TZebEvent event(false, false);
  EXPECT_EQ(event.WaitFor(10), wrTimeout);
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  // A successful wait resets an auto-reset event, so the next wait times out.
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  TZebEvent event(true, true);
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(5), wrTimeout);
}

TEST(Event, WakesAWaitingThread) {
  TZebEvent event;
  std::atomic<int> result{-1};
  // The waiter may start waiting before or after SetEvent, and it must see the signal either way.
  std::thread waiter([&] { result = event.WaitFor(INFINITE); });
  event.SetEvent();
  waiter.join();
  EXPECT_EQ(result.load(), wrSignaled);
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  // A manual-reset event stays signalled, so all four waiters wake whether they began waiting
  // before or after SetEvent.
  TZebEvent event(true);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      if (event.WaitFor(30000) == wrSignaled) ++woken;
    });
  event.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 4);
}

TEST(Interlocked, ReturnsNewOrPreviousValuesAndRaisesPeaks) {
  std::atomic<int32_t> v{5};
  // Increment, decrement and add return the new value, while exchange and compare-exchange return
  // the previous one.
  EXPECT_EQ(InterlockedIncrement(v), 6);
  EXPECT_EQ(InterlockedDecrement(v), 5);
  EXPECT_EQ(InterlockedAdd(v, 10), 15);
  EXPECT_EQ(InterlockedExchange(v, 1), 15);
  // The third argument is the comparand: 2 does not match 1, so nothing is stored; with 1 it
  // matches and 7 is stored.
  EXPECT_EQ(InterlockedCompareExchange(v, 7, 2), 1);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(v, 7, 1), 1);
  EXPECT_EQ(v.load(), 7);
  std::atomic<int64_t> peak{3};
  // RaisePeak stores only a larger value and reports whether it did: 9 > 3 is stored, while 4 < 9
  // is not.
  EXPECT_TRUE(InterlockedRaisePeak(peak, int64_t{9}));
  EXPECT_FALSE(InterlockedRaisePeak(peak, int64_t{4}));
  EXPECT_EQ(peak.load(), 9);
}

TEST(Interlocked, ThreadIdsAreStableAndDistinct) {
  uint32_t mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(mine, GetCurrentThreadId());
  uint32_t other = 0;
  std::thread t([&] { other = GetCurrentThreadId(); });
  t.join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
  uint64_t a = GetTickCount64(), b = GetTickCount64();
  EXPECT_LE(a, b);
}

struct TSample {};
struct TOtherTag {};

// Current() returns the thread's own pointer if one is set, else the global one, and a second tag
// type gives a separate slot for the same type.
TEST(ThreadValue, ThreadPointerWinsOverTheProcessWideOne) {
  using Slot = TThreadValue<TSample>;
  using Other = TThreadValue<TSample, TOtherTag>;
  TSample global, local, scoped;
  Slot::SetGlobal(&global);
  EXPECT_EQ(Slot::Current(), &global);
  EXPECT_EQ(Other::Current(), nullptr);  // separate slot
  Slot::SetThread(&local);
  EXPECT_EQ(Slot::Current(), &local);
  {
    // Scope sets the thread pointer for its lifetime and puts the previous one back when it ends.
    Slot::Scope scope(&scoped);
    EXPECT_EQ(Slot::Current(), &scoped);
  }
  EXPECT_EQ(Slot::Current(), &local);
  TSample* seen = nullptr;
  std::thread t([&] { seen = Slot::Current(); });
  t.join();
  EXPECT_EQ(seen, &global);  // another thread sees the fallback
  Slot::SetThread(nullptr);
  // ClearGlobal clears only when it is given the pointer currently stored.
  Slot::ClearGlobal(&local);  // not the global one: kept
  EXPECT_EQ(Slot::Global(), &global);
  Slot::ClearGlobal(&global);
  EXPECT_EQ(Slot::Current(), nullptr);
}

}  // namespace
}  // namespace zeb
