#pragma once

#include <signal.h>

namespace ostrelle::testing_support {

using SignalHandler = void (*)(int);

// What SIGINT is handled by now, to see when the console interrupt is the program's business.
inline SignalHandler CurrentInterruptHandler() {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  return current.sa_handler;
}

}  // namespace ostrelle::testing_support
