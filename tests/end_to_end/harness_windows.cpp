// Stands between the end-to-end runner and the tool to bring about what a test cannot do
// from outside: another process holding files, or a reader that goes away early.
//
//   harness hold FILE... -- PROGRAM ARGS...
//       opens every FILE without sharing, then runs PROGRAM while holding them.
//   harness first-line -- PROGRAM ARGS...
//       gives PROGRAM a pipe for standard output, passes its first line on and then closes
//       the pipe, so that every later write of PROGRAM meets a reader that has gone.
//
// PROGRAM gets the harness's other standard streams, and the harness ends with its exit
// code. A failure of the harness itself ends it with kHarnessFailed and a line on standard
// error.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"
#include "tests/support/child_process_windows.h"

namespace {

using ostrelle::platform::Narrow;
using ostrelle::platform::UniqueKernelHandle;
using ostrelle::testing_support::child_process::StartWithHandles;

constexpr int kHarnessFailed = 99;

[[noreturn]] void Fail(std::wstring_view what) {
  const std::string line = "harness: " + Narrow(std::wstring(what)) +
                           " failed: " + std::to_string(GetLastError()) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  ExitProcess(kHarnessFailed);
}

UniqueKernelHandle HoldWithoutSharing(const std::wstring& path) {
  UniqueKernelHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) Fail(L"holding " + path);
  return file;
}

// Starts the program with the given standard output and the harness's other two streams.
UniqueKernelHandle Start(const std::vector<std::wstring>& command, HANDLE output) {
  UniqueKernelHandle process = StartWithHandles(command, GetStdHandle(STD_INPUT_HANDLE), output,
                                                GetStdHandle(STD_ERROR_HANDLE));
  if (!process) Fail(L"starting " + command.front());
  return process;
}

int ExitCodeOf(const UniqueKernelHandle& process) {
  WaitForSingleObject(process.Get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.Get(), &code)) Fail(L"GetExitCodeProcess");
  return static_cast<int>(code);
}

// Reads one byte at a time, so that nothing after the first line end leaves the pipe.
std::string FirstLineOf(HANDLE pipe) {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (!line.ends_with("\r\n") && ReadFile(pipe, &c, 1, &got, nullptr) && got == 1) {
    line += c;
  }
  return line;
}

int PassFirstLineOnly(const std::vector<std::wstring>& command) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  // A small pipe, so that the program has to write most of its output after the close.
  if (!CreatePipe(&read, &write, &inherit, 256)) Fail(L"CreatePipe");
  UniqueKernelHandle reader(read);
  UniqueKernelHandle writer(write);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);

  const UniqueKernelHandle process = Start(command, writer.Get());
  writer.Reset();
  const std::string line = FirstLineOf(reader.Get());
  reader.Reset();
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return ExitCodeOf(process);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** const raw = CommandLineToArgvW(GetCommandLineW(), &count);
  if (raw == nullptr) Fail(L"CommandLineToArgvW");
  const std::vector<std::wstring> arguments(raw + 1, raw + count);
  LocalFree(raw);

  std::size_t separator = 0;
  while (separator < arguments.size() && arguments[separator] != L"--") ++separator;
  if (arguments.empty() || separator + 1 >= arguments.size()) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    Fail(L"reading the arguments");
  }
  const std::vector<std::wstring> command(arguments.begin() + separator + 1, arguments.end());

  if (arguments.front() == L"hold") {
    std::vector<UniqueKernelHandle> held;
    for (std::size_t i = 1; i < separator; ++i) held.push_back(HoldWithoutSharing(arguments[i]));
    return ExitCodeOf(Start(command, GetStdHandle(STD_OUTPUT_HANDLE)));
  }
  if (arguments.front() == L"first-line" && separator == 1) return PassFirstLineOnly(command);
  SetLastError(ERROR_BAD_ARGUMENTS);
  Fail(L"reading the mode " + arguments.front());
}
