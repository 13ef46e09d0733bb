#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"
#include "tests/support/child_process.h"
#include "tests/support/child_process_windows.h"

namespace ostrelle::testing_support::child_process {

namespace {

using platform::UniqueKernelHandle;
using platform::Widen;

void Check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + " failed: " + std::to_string(GetLastError()));
  }
}

struct Pipe {
  UniqueKernelHandle read;
  UniqueKernelHandle write;
  // The end the child gets is inheritable, the other is not.
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    Check(CreatePipe(&r, &w, &inherit, 0), "CreatePipe");
    read.Reset(r);
    write.Reset(w);
    SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0);
  }
};

BOOL WINAPI IgnoreInterrupt(DWORD) { return TRUE; }

void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

void AppendQuotedArgument(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

bool TerminalsSupported() { return false; }

std::string ToolPath() {
  // The build gives the Unix path; Wine shows the Unix root as drive Z:.
  std::string path = OSTRELLE_TOOL_PATH;
  if (path.starts_with('/')) {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return path;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  Pipe input(true), output(false), error(false);
  UniqueKernelHandle read_only_output;
  if (options.ReadOnlyOutput) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    Check(GetTempPathW(MAX_PATH + 1, folder) != 0, "GetTempPathW");
    Check(GetTempFileNameW(folder, L"ost", 0, name) != 0, "GetTempFileNameW");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    read_only_output.Reset(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                       &inherit, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE,
                                       nullptr));
    Check(static_cast<bool>(read_only_output), "CreateFileW");
  }

  std::wstring line;
  AppendQuotedArgument(line, Widen(program));
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuotedArgument(line, Widen(argument));
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read.Get();
  startup.hStdOutput = options.ReadOnlyOutput ? read_only_output.Get() : output.write.Get();
  startup.hStdError = error.write.Get();
  PROCESS_INFORMATION process{};
  // In this process's group and on its console, where the interrupt below reaches it.
  Check(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process),
        "CreateProcessW");
  const UniqueKernelHandle child(process.hProcess);
  const UniqueKernelHandle thread(process.hThread);
  input.read.Reset();
  output.write.Reset();
  error.write.Reset();
  read_only_output.Reset();

  ChildResult result;
  std::thread error_reader([&] { ReadAll(error.read.Get(), result.Error); });
  DWORD written = 0;
  if (!options.Input.empty()) {
    WriteFile(input.write.Get(), options.Input.data(), static_cast<DWORD>(options.Input.size()),
              &written, nullptr);
  }
  if (!options.InterruptAfter) input.write.Reset();

  char buffer[4096];
  DWORD got = 0;
  bool interrupted = false;
  while (ReadFile(output.read.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.Output.append(buffer, got);
    if (options.InterruptAfter && !interrupted &&
        result.Output.find(*options.InterruptAfter) != std::string::npos) {
      interrupted = true;
      // Ctrl+C goes to every process on the console, this one too, which lets it pass.
      SetConsoleCtrlHandler(IgnoreInterrupt, TRUE);
      result.InterruptDelivered = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
      // Should the key not end it, the end of input does, and the test sees a normal exit
      // instead of waiting forever.
      if (!result.InterruptDelivered || WaitForSingleObject(child.Get(), 10'000) == WAIT_TIMEOUT) {
        input.write.Reset();
      }
    }
  }
  error_reader.join();
  WaitForSingleObject(child.Get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.Get(), &code);
  result.ExitCode = static_cast<long>(code);
  if (interrupted) SetConsoleCtrlHandler(IgnoreInterrupt, FALSE);
  return result;
}

}  // namespace ostrelle::testing_support::child_process
