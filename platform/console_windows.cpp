#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/console.h"
#include "platform/console_detail.h"
#include "platform/error.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

namespace {

HANDLE StandardHandle(int stream) {
  return GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

// Other character devices, such as NUL, also report FILE_TYPE_CHAR, so GetConsoleMode has the last
// word.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

// Looked at once for each output: the program never changes its standard handles, and the
// question costs a call to the console on every line, which a run of many files notices.
bool IsConsoleOutput(int stream) {
  static const bool output = IsConsole(StandardHandle(1));
  static const bool error = IsConsole(StandardHandle(2));
  return stream == 2 ? error : output;
}

[[noreturn]] void ThrowLastError() {
  // Saved before SystemMessage runs, whose own Windows calls may change the last error.
  const DWORD code = GetLastError();
  throw SystemError(SystemMessage(static_cast<long>(code)), static_cast<long>(code));
}

// Wine reports a write to a Unix pipe whose reader has closed it as "not connected".
bool ReaderHasGone(DWORD code) {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
}

InputLine ReadConsoleLine(HANDLE console) {
  std::wstring line;
  for (;;) {
    wchar_t c = 0;
    DWORD read = 0;
    SetLastError(ERROR_SUCCESS);
    if (!ReadConsoleW(console, &c, 1, &read, nullptr) || read == 0) {
      // Ctrl+C or Ctrl+Break: the read fails, or on some systems reads nothing, while the
      // console calls the control handlers on another thread.
      if (GetLastError() == ERROR_OPERATION_ABORTED) return {InputKind::Interrupted};
      if (line.empty()) return {};
      break;
    }
    if (c == L'\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  // Ctrl+Z, then Enter, is how a console's user ends the input.
  if (!line.empty() && line.front() == L'\x1a') return {};
  return {InputKind::Line, Narrow(line)};
}

}  // namespace

void detail::WriteStandardStream(int stream, std::string_view bytes) {
  const HANDLE handle = StandardHandle(stream);
  if (IsConsoleOutput(stream)) {
    // A real console shows UTF-16, so names with letters outside ASCII appear as they are.
    const std::wstring text = Widen(bytes);
    std::wstring_view rest(text);
    while (!rest.empty()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 16 * 1024));
      if (!WriteConsoleW(handle, rest.data(), chunk, &written, nullptr)) ThrowLastError();
      rest.remove_prefix(written);
    }
    return;
  }
  // Redirected: UTF-8 bytes as they are, no text-mode translation.
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      if (ReaderHasGone(GetLastError())) return;
      ThrowLastError();
    }
    bytes.remove_prefix(written);
  }
}

InputLine ReadLine() {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsole(handle)) return ReadConsoleLine(handle);
  std::string line;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(handle, &c, 1, &read, nullptr) || read == 0) {
      if (line.empty()) return {};
      break;
    }
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return {InputKind::Line, std::move(line)};
}

}  // namespace ostrelle::platform
