/*
 * Asks the Windows console for its width and its cursor state, and changes the latter; each call
 * looks its handles up afresh.
 */
#include <windows.h>

#include "platform/console_screen.h"

namespace ostrelle::platform {

std::optional<int> ConsoleScreenWidth() {
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE, STD_INPUT_HANDLE}) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // For a redirected stream the call fails and the loop tries the next. dwSize is the screen
    // buffer, which can be wider than the visible window.
    if (GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) return info.dwSize.X;
  }
  return std::nullopt;
}

bool IsCursorVisible() noexcept {
  CONSOLE_CURSOR_INFO info{};
  if (!GetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return true;
  return info.bVisible != FALSE;
}

void SetCursorVisible(bool visible) noexcept {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_CURSOR_INFO info{};
  // The cursor's size must be kept; without it the call would be refused.
  if (!GetConsoleCursorInfo(output, &info)) return;
  info.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(output, &info);
}

}  // namespace ostrelle::platform
