#include <windows.h>

#include <utility>

#include "platform/console_interrupt.h"
#include "platform/console_interrupt_detail.h"

namespace ostrelle::platform {

namespace {

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) interrupt_detail::RequestStop();
  // Not handled: the next handler, in the end the system's own, ends the process.
  return FALSE;
}

}  // namespace

ConsoleInterruptHandler::ConsoleInterruptHandler(std::stop_source source)
    : source_(std::move(source)) {
  interrupt_detail::Publish(&source_);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleInterruptHandler::~ConsoleInterruptHandler() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  interrupt_detail::Withdraw();
}

}  // namespace ostrelle::platform
