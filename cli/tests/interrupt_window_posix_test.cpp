#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/entry.h"
#include "cli/execution_environment.h"
#include "cli/exit_codes.h"
#include "platform/output_capture.h"
#include "tests/support/interrupt_handler_posix.h"

namespace ostrelle::cli {
namespace {

using testing_support::CurrentInterruptHandler;
using testing_support::SignalHandler;

// Ctrl+C is the tool's business only while the execute handler runs.
TEST(InterruptWindow, OpensForTheRunAndClosesAfterIt) {
  const SignalHandler before = CurrentInterruptHandler();
  SignalHandler during = before;
  const ScopedExecutionEnvironment environment(
      ExecutionEnvironment{.IsOperatingSystem =
                               [&](platform::OperatingSystem system) {
                                 during = CurrentInterruptHandler();
                                 return system == platform::OperatingSystem::Linux;
                               },
                           .IsRunningAsAdmin = [] { return true; },
                           .Console = {}});
  platform::OutputCapture capture;
  EXPECT_EQ(RunEntry(std::vector<std::string>{}), kExitUnsupportedOperatingSystem);
  EXPECT_NE(during, before);
  EXPECT_EQ(CurrentInterruptHandler(), before);

  // An error that ends the run closes it as well.
  {
    const ScopedExecutionEnvironment failing(ExecutionEnvironment{
        .IsOperatingSystem =
            [](platform::OperatingSystem system) {
              return system == platform::OperatingSystem::Windows;
            },
        .IsRunningAsAdmin = []() -> bool { throw std::runtime_error("no token"); },
        .Console = {}});
    EXPECT_EQ(RunEntry(std::vector<std::string>{}), kExitUncaughtError);
    EXPECT_EQ(CurrentInterruptHandler(), before);
  }
}

}  // namespace
}  // namespace ostrelle::cli
