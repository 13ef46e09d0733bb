#pragma once

#include <functional>

#include "platform/console.h"
#include "platform/operating_system.h"

namespace ostrelle::cli {

// The console as the yes/no question uses it.
struct ConsoleInput {
  // One line of standard input, the end of input, or a read that Ctrl+C broke off.
  std::function<platform::InputLine()> ReadLine;
  // Called after a broken-off read, before the next one.
  std::function<void()> PauseAfterInterrupt;
  std::function<bool()> IsCursorVisible;
  std::function<void(bool)> SetCursorVisible;
};

// What the execute handler asks of the machine it runs on. The running tool always uses
// the real one; tests put another in place for as long as a ScopedExecutionEnvironment lives,
// to take the Windows branches natively too.
struct ExecutionEnvironment {
  // Whether the tool runs on the given system; asked once for each system that matters.
  std::function<bool(platform::OperatingSystem)> IsOperatingSystem;
  std::function<bool()> IsRunningAsAdmin;
  ConsoleInput Console;

  static ExecutionEnvironment Real();
};

// The environment in force: the real one unless a test has put another in place.
ExecutionEnvironment CurrentExecutionEnvironment();

class ScopedExecutionEnvironment {
 public:
  explicit ScopedExecutionEnvironment(ExecutionEnvironment environment);
  ~ScopedExecutionEnvironment();
  ScopedExecutionEnvironment(const ScopedExecutionEnvironment&) = delete;
  ScopedExecutionEnvironment& operator=(const ScopedExecutionEnvironment&) = delete;

 private:
  ExecutionEnvironment environment_;
  const ExecutionEnvironment* previous_;
};

}  // namespace ostrelle::cli
