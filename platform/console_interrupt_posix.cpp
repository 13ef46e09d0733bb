#include <signal.h>

#include <utility>

#include "platform/console_interrupt.h"
#include "platform/console_interrupt_detail.h"

namespace ostrelle::platform {

namespace {

struct sigaction previous_action {};

extern "C" void OnInterrupt(int signal_number) {
  interrupt_detail::RequestStop();
  // The handler was installed to reset itself on delivery, so the signal raised again here
  // meets the default action and ends the process, as it would have without the handler.
  raise(signal_number);
}

}  // namespace

ConsoleInterruptHandler::ConsoleInterruptHandler(std::stop_source source)
    : source_(std::move(source)) {
  interrupt_detail::Publish(&source_);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_action);
}

ConsoleInterruptHandler::~ConsoleInterruptHandler() {
  sigaction(SIGINT, &previous_action, nullptr);
  interrupt_detail::Withdraw();
}

}  // namespace ostrelle::platform
