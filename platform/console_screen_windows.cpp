#include <windows.h>

#include "platform/console_screen.h"
#include "platform/unique_handle_windows.h"

namespace ostrelle::platform {

namespace {

std::optional<int> WidthOf(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return std::nullopt;
  return info.dwSize.X;
}

}  // namespace

std::optional<int> ConsoleScreenWidth() {
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    if (const std::optional<int> width = WidthOf(GetStdHandle(which))) return width;
  }
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return std::nullopt;
  // A console's input is no screen buffer: the width is that of the console's active screen
  // buffer, which CONOUT$ opens whatever the two outputs were redirected to.
  const UniqueKernelHandle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
  if (!screen) return std::nullopt;
  return WidthOf(screen.Get());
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
