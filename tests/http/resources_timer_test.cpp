/*
 * Checks how the server derives processor load, memory, handle counts and their peaks, and how its
 * background thread timer fires, stops, reports errors and shuts down. The load and peak checks
 * feed fixed readings to the sampler; the timer checks run a real timer thread and poll shared
 * atomics with WaitUntil, because firing happens on another thread. The last check ties the two
 * together: the resource sampler owns a timer that starts with a first-sample delay and moves to
 * the regular interval once it has fired.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "http/server_resources.h"
#include "http/thread_timer.h"

namespace zeb {
namespace {

using namespace std::chrono_literals;

// Polls every 5 ms rather than sleeping the full limit, so a passing test ends early; the final
// check after the loop still counts a condition that turned true at the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

TEST(ProcessorLoad, ComputedFromIdleAndTotalDeltas) {
  // Load is one minus the idle share of elapsed time: idle rose by 50 while total rose by 200, so
  // 1 - 50/200 = 0.75.
  EXPECT_DOUBLE_EQ(ZebProcessorLoad({100, 1000}, {150, 1200}), 0.75);
  EXPECT_DOUBLE_EQ(ZebProcessorLoad({100, 1000}, {100, 1000}), 0.0);  // no time passed
  // Idle rising by 300 against a total of 200 would give 1 - 1.5 = -0.5, which is raised to 0.
  EXPECT_DOUBLE_EQ(ZebProcessorLoad({100, 1000}, {400, 1200}), 0.0);  // clamped
  EXPECT_DOUBLE_EQ(ZebProcessorLoad({100, 1000}, {100, 1100}), 1.0);
}

TEST(ProcessorLoad, SamplerKeepsLastPeakAndUnreadable) {
  TZebGUIServerResources resources(false);
  resources.SampleProcessorLoad(TZebProcessorTimes{100, 1000});
  // With no earlier sample there are no deltas to compare, so the first reading is 0.
  EXPECT_DOUBLE_EQ(resources.GetCPUUsage(), 0.0);  // first sample
  resources.SampleProcessorLoad(TZebProcessorTimes{150, 1200});
  EXPECT_DOUBLE_EQ(resources.GetCPUUsage(), 0.75);
  resources.SampleProcessorLoad(TZebProcessorTimes{340, 1400});
  // Idle rose by 190 over a total of 200, giving 1 - 0.95 = 0.05, while the peak keeps the earlier
  // 0.75.
  EXPECT_NEAR(resources.GetCPUUsage(), 0.05, 1e-9);
  EXPECT_DOUBLE_EQ(resources.GetPeakCPUUsage(), 0.75);
  resources.SampleProcessorLoad(std::nullopt);
  // An unreadable sample is reported as -1, not as the last value.
  EXPECT_DOUBLE_EQ(resources.GetCPUUsage(), -1.0);
}

TEST(ProcessResources, ReadingsFromTheSystem) {
  ASSERT_TRUE(ZebReadProcessorTimes().has_value());
  TZebGUIServerResources resources(false);
  EXPECT_GT(resources.GetProcessMemoryUsed(), 0u);
  EXPECT_GE(resources.GetPeakProcessMemory(), resources.GetProcessMemoryUsed() / 2);
  EXPECT_GT(resources.GetMemoryUsed(), 0u);
  EXPECT_GE(resources.GetPeakMemory(), 1u);
  EXPECT_EQ(resources.GetGDIObjects(), 0);
  EXPECT_EQ(resources.GetUSERObjects(), 0);
  const std::int32_t before = resources.GetHandles();
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  // Handles are counted as open file descriptors, so opening one raises the count by exactly one.
  EXPECT_EQ(resources.GetHandles(), before + 1);
  ::close(fd);
  EXPECT_EQ(resources.GetHandles(), before);
  // Reading the handle count also records its peak, so the closed descriptor is still counted
  // there.
  EXPECT_EQ(resources.GetPeakHandles(), before + 1);
}

TEST(ProcessResources, FirstPeakSampleReadsMemoryAndHandles) {
  TZebGUIServerResources resources(false);
  EXPECT_EQ(resources.GetPeakMemory(), 0u);
  resources.SamplePeaks();
  EXPECT_GT(resources.GetPeakMemory(), 0u);
  EXPECT_GT(resources.GetPeakProcessMemory(), 0u);
  EXPECT_GT(resources.GetPeakHandles(), 0);
}

TEST(ThreadTimer, FiresWhileEnabledAndRunsThreadStartFirst) {
  std::atomic<int> fired{0};
  std::atomic<bool> started{false};
  std::atomic<bool> startedBeforeFire{true};
  {
    TZebThreadTimer timer([&] { started = true; });
    timer.SetOnTimer([&](TZebThreadTimer&) {
      if (!started) startedBeforeFire = false;
      ++fired;
    });
    timer.SetInterval(10);
    EXPECT_EQ(fired.load(), 0);
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return fired.load() >= 3; }));
    timer.SetEnabled(false);
    std::this_thread::sleep_for(50ms);
    const int stopped = fired.load();
    std::this_thread::sleep_for(100ms);
    // One more firing is allowed, since a firing already under way when the timer is disabled may
    // still finish.
    EXPECT_LE(fired.load(), stopped + 1);
  }
  // The constructor's callback must run on the timer thread before any OnTimer call.
  EXPECT_TRUE(startedBeforeFire.load());
}

TEST(ThreadTimer, TriggerFiresAtOnceAndIntervalChangeRestartsTheWait) {
  std::atomic<int> fired{0};
  TZebThreadTimer timer;
  timer.SetOnTimer([&](TZebThreadTimer&) { ++fired; });
  timer.SetInterval(60000);
  timer.SetEnabled(true);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(fired.load(), 0);
  timer.Trigger();
  EXPECT_TRUE(WaitUntil([&] { return fired.load() == 1; }));
  // Changing the interval must end the 60 s wait at once; otherwise the later firings would not
  // come within the five-second limit.
  timer.SetInterval(10);  // the long wait ends now
  EXPECT_TRUE(WaitUntil([&] { return fired.load() >= 3; }));
}

TEST(ThreadTimer, ExceptionDisablesAndIsReported) {
  std::atomic<int> fired{0};
  std::string source, message;
  std::atomic<bool> reported{false};
  TZebThreadTimer timer({}, [&](const std::exception& e, const std::string& s) {
    message = e.what();
    source = s;
    reported = true;
  });
  timer.SetOnTimer([&](TZebThreadTimer&) {
    ++fired;
    throw std::runtime_error("sampler broke");
  });
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return reported.load(); }));
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(source, "TZebThreadTimer.OnTimer");
  EXPECT_EQ(message, "sampler broke");
  EXPECT_EQ(timer.LastError(), "sampler broke");
  std::this_thread::sleep_for(50ms);
  // The throwing handler runs only once, because the exception disables the timer.
  EXPECT_EQ(fired.load(), 1);
}

TEST(ThreadTimer, DestroyedQuicklyWhileWaiting) {
  const auto start = std::chrono::steady_clock::now();
  {
    TZebThreadTimer timer;
    timer.SetInterval(60000);
    timer.SetEnabled(true);
    std::this_thread::sleep_for(10ms);
  }
  {
    TZebThreadTimer disabled;  // waits up to 30 s when disabled
    std::this_thread::sleep_for(10ms);
  }
  // Destruction has to wake the waiting thread, or it would sleep out the 60 s interval or the
  // disabled wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(ResourceSampler, TimerStartsWithTheFirstSampleDelay) {
  TZebGUIServerResources resources(true);
  ASSERT_NE(resources.Timer(), nullptr);
  EXPECT_TRUE(resources.Timer()->Enabled());
  EXPECT_EQ(resources.Timer()->Interval(), TZebGUIServerResources::FirstSampleDelayMs);
  resources.Timer()->Trigger();
  // The first firing switches the sampler timer from its start delay to the regular sample
  // interval.
  EXPECT_TRUE(WaitUntil([&] { return resources.Timer()->Interval() == TZebGUIServerResources::SampleIntervalMs; }));
}

}  // namespace
}  // namespace zeb
