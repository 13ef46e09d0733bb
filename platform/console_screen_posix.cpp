#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console_screen.h"

namespace ostrelle::platform {

std::optional<int> ConsoleScreenWidth() {
  for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    winsize size{};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0) return size.ws_col;
  }
  return std::nullopt;
}

// A terminal's cursor is left alone: escape sequences would land in redirected output, and
// the tool does its real work on Windows only.
bool IsCursorVisible() noexcept { return true; }
void SetCursorVisible(bool) noexcept {}

}  // namespace ostrelle::platform
