/*
 * Pins down when a Task runs, on which thread, and how its value or error reaches the one who
 * waits. Small coroutines stop at a ManualEvent until the test calls Complete, while step lists
 * and thread ids record what ran. The coroutines hold these by reference, so the test's locals
 * must live until the coroutine has ended.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/task.h"

namespace ostrelle {
namespace {

// Something to wait for that a test completes by hand, from any thread, the way the system
// completes a file operation.
class ManualEvent {
 public:
  // Never ready, so each co_await suspends and stores its handle. Complete must come after that,
  // as resuming an empty handle is undefined.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) noexcept { waiter_ = waiter; }
  void await_resume() const noexcept {}
  // Runs the waiter inside this call, up to its next suspension or its end.
  void Complete() { waiter_.resume(); }
  bool HasWaiter() const noexcept { return static_cast<bool>(waiter_); }

 private:
  std::coroutine_handle<> waiter_;
};

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Task<int> Immediate(int value) { co_return value; }

Task<int> AfterEvent(ManualEvent& event, int value, std::vector<std::string>& steps) {
  steps.push_back("started");
  co_await event;
  steps.push_back("resumed");
  co_return value;
}

// The unreachable co_return makes this a coroutine; without it the exception would leave the call
// itself instead of going through the Task.
Task<void> Throwing(const std::string& message) {
  throw Failure(message);
  co_return;
}

// Covers both kinds of await: Immediate has already finished with 2, while AfterEvent is still
// suspended and later gives 40, together 42.
Task<int> Sum(ManualEvent& event, std::vector<std::string>& steps) {
  const int a = co_await Immediate(2);
  const int b = co_await AfterEvent(event, 40, steps);
  co_return a + b;
}

Task<std::string> Rethrows() {
  try {
    co_await Throwing("disk gone");
  } catch (const Failure& e) {
    co_return std::string("caught: ") + e.what();
  }
  co_return "not caught";
}

TEST(Task, StartsAtOnceOnTheCallersThread) {
  ManualEvent event;
  std::vector<std::string> steps;
  Task<int> task = AfterEvent(event, 1, steps);
  EXPECT_EQ(steps, std::vector<std::string>{"started"});
  EXPECT_FALSE(task.IsCompleted());
  event.Complete();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(SyncWait(std::move(task)), 1);
}

TEST(Task, ValuesPassThroughAwaits) {
  ManualEvent event;
  std::vector<std::string> steps;
  Task<int> task = Sum(event, steps);
  event.Complete();
  EXPECT_EQ(SyncWait(std::move(task)), 42);
  EXPECT_EQ(steps, (std::vector<std::string>{"started", "resumed"}));
}

TEST(Task, AnErrorReachesTheAwaiterUnchanged) {
  EXPECT_EQ(SyncWait(Rethrows()), "caught: disk gone");
  try {
    SyncWait(Throwing("exact text\r\n"));
    FAIL() << "no error";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "exact text\r\n");
  }
}

Task<int> RecordsItsThread(ManualEvent& event, std::thread::id& resumed_on) {
  co_await event;
  resumed_on = std::this_thread::get_id();
  co_return 7;
}

TEST(Task, GoesOnOnTheThreadThatCompletesTheWait) {
  ManualEvent event;
  std::thread::id resumed_on;
  Task<int> task = RecordsItsThread(event, resumed_on);
  std::thread completer([&] { event.Complete(); });
  // Taken before the join, after which the thread object no longer has this id.
  const std::thread::id completer_id = completer.get_id();
  EXPECT_EQ(SyncWait(std::move(task)), 7);
  completer.join();
  EXPECT_EQ(resumed_on, completer_id);
}

Task<int> CountsResumes(Task<int>& inner, int& resumed) {
  const int value = co_await inner;
  ++resumed;
  co_return value;
}

// A waiter that arrives just as another thread completes the task is resumed exactly once.
TEST(Task, CompletionRacingTheAwaiterResumesItOnce) {
  // The inner task already waits on the event, so its completion can fall before, during or after
  // the outer await; many rounds vary the timing.
  for (int round = 0; round < 2000; ++round) {
    ManualEvent event;
    std::vector<std::string> steps;
    Task<int> inner = AfterEvent(event, round, steps);
    int resumed = 0;
    std::thread completer([&] { event.Complete(); });
    EXPECT_EQ(SyncWait(CountsResumes(inner, resumed)), round);
    // Joined before the ASSERT, which may return early: destroying a joinable thread ends the
    // program.
    completer.join();
    ASSERT_EQ(resumed, 1);
  }
}

// The event still holds the coroutine's handle after the Task is gone, so the frame must outlive
// its owner. The "resumed" step shows that the second half ran.
TEST(Task, DroppedBeforeCompletionFreesItselfWhenDone) {
  ManualEvent event;
  std::vector<std::string> steps;
  { Task<int> dropped = AfterEvent(event, 3, steps); }
  ASSERT_TRUE(event.HasWaiter());
  event.Complete();
  EXPECT_EQ(steps, (std::vector<std::string>{"started", "resumed"}));
}

}  // namespace
}  // namespace ostrelle
