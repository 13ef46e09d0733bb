#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <utility>

#include "platform/console.h"
#include "platform/console_detail.h"
#include "platform/error.h"

namespace ostrelle::platform {

void detail::WriteStandardStream(int stream, std::string_view bytes) {
  // A reader that has gone away must not end the process: the write then fails with EPIPE,
  // which is ignored below.
  static const bool sigpipe_ignored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)sigpipe_ignored;

  while (!bytes.empty()) {
    const ssize_t written = ::write(stream, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) return;
      const int code = errno;
      throw SystemError(SystemMessage(code), code);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A terminal's Ctrl+C is a signal, which ends the process (see ConsoleInterruptHandler), so
// no read here is ever interrupted.
InputLine ReadLine() {
  std::string line;
  if (!std::getline(std::cin, line)) {
    if (line.empty()) return {};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return {InputKind::Line, std::move(line)};
}

}  // namespace ostrelle::platform
