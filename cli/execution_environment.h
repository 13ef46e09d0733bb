#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/operating_system.h"

namespace ostrelle::cli {

// The console as the yes/no question uses it.
struct ConsoleInput {
  // One line of standard input without its line end; none at the end of input.
  std::function<std::optional<std::string>()> ReadLine;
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
