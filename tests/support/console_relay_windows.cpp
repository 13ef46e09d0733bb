// Puts one standard stream of a program on the console that the relay runs on, and passes
// the relay's other two streams on to it: a console's input, or its screen as standard
// error, with the other streams still redirected, as a terminal is given to a child on
// POSIX.
//
//   console_relay input|error -- PROGRAM ARGS...
//
// Ends with PROGRAM's exit code, or with kRelayFailed and a line on standard error.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_handle_windows.h"
#include "tests/support/child_process_windows.h"

namespace {

using ostrelle::platform::UniqueKernelHandle;
using ostrelle::testing_support::child_process::StartWithHandles;

constexpr int kRelayFailed = 98;

int Fail(std::string_view what) {
  const std::string line =
      "console_relay: " + std::string(what) + " failed: " + std::to_string(GetLastError()) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return kRelayFailed;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** const raw = CommandLineToArgvW(GetCommandLineW(), &count);
  if (raw == nullptr) return Fail("CommandLineToArgvW");
  const std::vector<std::wstring> arguments(raw + 1, raw + count);
  LocalFree(raw);
  if (arguments.size() < 3 || arguments[1] != L"--" ||
      (arguments[0] != L"input" && arguments[0] != L"error")) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return Fail("reading the arguments");
  }
  const bool input = arguments[0] == L"input";

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const UniqueKernelHandle console(
      CreateFileW(input ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  if (!console) return Fail(input ? "opening CONIN$" : "opening CONOUT$");

  const UniqueKernelHandle program = StartWithHandles(
      std::vector<std::wstring>(arguments.begin() + 2, arguments.end()),
      input ? console.Get() : GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
      input ? GetStdHandle(STD_ERROR_HANDLE) : console.Get());
  if (!program) return Fail("starting the program");
  WaitForSingleObject(program.Get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(program.Get(), &code)) return Fail("GetExitCodeProcess");
  return static_cast<int>(code);
}
