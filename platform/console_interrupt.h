#pragma once

#include <stop_token>

namespace ostrelle::platform {

// While one of these is alive, Ctrl+C (and on Windows Ctrl+Break) requests a stop of the
// given source and then leaves the key to the system's default handling, which ends the
// process at once. Only one may be alive at a time.
class ConsoleInterruptHandler {
 public:
  explicit ConsoleInterruptHandler(std::stop_source source);
  ~ConsoleInterruptHandler();
  ConsoleInterruptHandler(const ConsoleInterruptHandler&) = delete;
  ConsoleInterruptHandler& operator=(const ConsoleInterruptHandler&) = delete;

 private:
  std::stop_source source_;
};

}  // namespace ostrelle::platform
