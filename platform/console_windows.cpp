/*
 * Writes to the standard streams and reads lines from standard input, choosing between two paths
 * by whether the handle is a real console. A console exchanges UTF-16, converted at this boundary,
 * while files and pipes carry raw bytes.
 */
#include <windows.h>

#include <algorithm>

#include "platform/console.h"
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

[[noreturn]] void ThrowLastError() {
  // Saved before SystemMessage runs, whose own Windows calls may change the last error.
  const DWORD code = GetLastError();
  throw SystemError(SystemMessage(static_cast<long>(code)), static_cast<long>(code));
}

bool ReaderHasGone(DWORD code) { return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE; }

}  // namespace

void WriteStandardStream(int stream, std::string_view bytes) {
  const HANDLE handle = StandardHandle(stream);
  if (IsConsole(handle)) {
    // A real console shows UTF-16, so names with letters outside ASCII appear as they are.
    const std::wstring text = Widen(bytes);
    std::wstring_view rest(text);
    while (!rest.empty()) {
      DWORD written = 0;
      // Long text goes out in pieces: 40000 units are written as 16384, 16384 and 7232 if each
      // call takes its whole chunk.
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
      // ReaderHasGone makes no Windows call, so ThrowLastError still finds the same code.
      if (ReaderHasGone(GetLastError())) return;
      ThrowLastError();
    }
    bytes.remove_prefix(written);
  }
}

std::optional<std::string> ReadLine() {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode)) {
    std::wstring line;
    for (;;) {
      // One unit at a time, because nothing is buffered between calls: input past the line feed
      // must stay for the next ReadLine.
      wchar_t c = 0;
      DWORD read = 0;
      if (!ReadConsoleW(handle, &c, 1, &read, nullptr) || read == 0) {
        // A failed read counts as end of input; text already gathered is still returned as a last
        // line.
        if (line.empty()) return std::nullopt;
        break;
      }
      if (c == L'\n') break;
      line.push_back(c);
    }
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    return Narrow(line);
  }
  std::string line;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(handle, &c, 1, &read, nullptr) || read == 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace ostrelle::platform
