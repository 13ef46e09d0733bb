#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <stop_token>

#include "platform/console_interrupt.h"
#include "tests/support/interrupt_handler_posix.h"

namespace ostrelle::platform {
namespace {

using testing_support::CurrentInterruptHandler;
using testing_support::SignalHandler;

TEST(ConsoleInterrupt, IsHandledOnlyWhileTheHandlerLives) {
  const SignalHandler before = CurrentInterruptHandler();
  std::stop_source source;
  {
    const ConsoleInterruptHandler handler(source);
    EXPECT_NE(CurrentInterruptHandler(), before);
  }
  EXPECT_EQ(CurrentInterruptHandler(), before);
  EXPECT_FALSE(source.stop_requested());
}

void InterruptWhileHandled() {
  std::stop_source source;
  // Run by request_stop, so inside the signal handler: write(2) is safe there.
  const std::stop_callback report(source.get_token(), [] {
    constexpr char kText[] = "stop requested\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
  });
  const ConsoleInterruptHandler handler(source);
  raise(SIGINT);
  constexpr char kText[] = "still running\n";
  (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
  // Reached only if the signal did not end the process; a normal exit then fails the
  // KilledBySignal check.
  _exit(0);
}

TEST(ConsoleInterruptDeathTest, RequestsTheStopThenLetsTheSignalEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InterruptWhileHandled(), testing::KilledBySignal(SIGINT), "^stop requested\n$");
}

}  // namespace
}  // namespace ostrelle::platform
