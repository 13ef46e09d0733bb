#include "cli/execution_environment.h"

#include <atomic>

#include "platform/administrator.h"
#include "platform/console.h"
#include "platform/console_screen.h"

namespace ostrelle::cli {

namespace {
// Set only by tests, through ScopedExecutionEnvironment.
std::atomic<const ExecutionEnvironment*> test_environment{nullptr};
}  // namespace

ExecutionEnvironment ExecutionEnvironment::Real() {
  return ExecutionEnvironment{
      .IsOperatingSystem =
          [](platform::OperatingSystem system) {
            return platform::CurrentOperatingSystem() == system;
          },
      .IsRunningAsAdmin = platform::IsRunningAsAdministrator,
      .Console = {.ReadLine = platform::ReadLine,
                  .PauseAfterInterrupt = platform::PauseAfterInterrupt,
                  .IsCursorVisible = platform::IsCursorVisible,
                  .SetCursorVisible = platform::SetCursorVisible},
  };
}

ExecutionEnvironment CurrentExecutionEnvironment() {
  if (const ExecutionEnvironment* environment = test_environment.load()) return *environment;
  return ExecutionEnvironment::Real();
}

// environment_ is declared before previous_, so it is fully built before the exchange makes its
// address visible.
ScopedExecutionEnvironment::ScopedExecutionEnvironment(ExecutionEnvironment environment)
    : environment_(std::move(environment)), previous_(test_environment.exchange(&environment_)) {}

// Nested scopes must end in reverse order, or this puts back a pointer to an environment already
// destroyed.
ScopedExecutionEnvironment::~ScopedExecutionEnvironment() { test_environment.store(previous_); }

}  // namespace ostrelle::cli
