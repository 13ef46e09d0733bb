#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  UniqueKernelHandle Read;
  UniqueKernelHandle Write;
  // The end the child gets is inheritable, the other is not.
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    Check(CreatePipe(&r, &w, &inherit, 0), "CreatePipe");
    Read.Reset(r);
    Write.Reset(w);
    SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0);
  }
};

BOOL WINAPI IgnoreInterrupt(DWORD) { return TRUE; }

// The build gives Unix paths; Wine shows the Unix root as drive Z:.
std::string WindowsPathOf(std::string path) {
  if (path.starts_with('/')) {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return path;
}

void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

// What stands for a POSIX terminal: a console of a given width, with no window. What is typed
// at it is written to one pipe; what it shows is read from another, and dropped.
class PseudoConsole {
 public:
  explicit PseudoConsole(int columns) {
    HANDLE typed_read = nullptr;
    HANDLE typed_write = nullptr;
    HANDLE shown_read = nullptr;
    HANDLE shown_write = nullptr;
    Check(CreatePipe(&typed_read, &typed_write, nullptr, 0), "CreatePipe");
    const UniqueKernelHandle console_reads(typed_read);
    typed_.Reset(typed_write);
    Check(CreatePipe(&shown_read, &shown_write, nullptr, 0), "CreatePipe");
    const UniqueKernelHandle console_writes(shown_write);
    shown_.Reset(shown_read);
    // The console keeps copies of its two ends.
    const HRESULT created = CreatePseudoConsole(COORD{static_cast<SHORT>(columns), 24}, typed_read,
                                                shown_write, 0, &console_);
    if (FAILED(created)) {
      throw std::runtime_error("CreatePseudoConsole failed: " + std::to_string(created));
    }
    // The console stops when what it shows is not read. Under Wine the shown pipe never
    // reaches its end, even after the console has closed, so the drain polls until told to
    // stop.
    drain_ = std::thread([this] {
      char buffer[4096];
      while (!closed_.load()) {
        DWORD available = 0;
        DWORD got = 0;
        if (!PeekNamedPipe(shown_.Get(), nullptr, 0, nullptr, &available, nullptr)) return;
        if (available == 0) {
          Sleep(5);
        } else if (!ReadFile(shown_.Get(), buffer, sizeof buffer, &got, nullptr)) {
          return;
        }
      }
    });
  }
  ~PseudoConsole() {
    typed_.Reset();
    // Waits for the console's own process, which may still be showing something.
    ClosePseudoConsole(console_);
    closed_.store(true);
    drain_.join();
  }
  PseudoConsole(const PseudoConsole&) = delete;
  PseudoConsole& operator=(const PseudoConsole&) = delete;

  HPCON Get() const { return console_; }
  void Type(std::string_view keys) const {
    DWORD written = 0;
    if (!keys.empty()) {
      WriteFile(typed_.Get(), keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr);
    }
  }

 private:
  UniqueKernelHandle typed_;
  UniqueKernelHandle shown_;
  HPCON console_ = nullptr;
  std::atomic<bool> closed_{false};
  std::thread drain_;
};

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

UniqueKernelHandle StartWithHandles(const std::vector<std::wstring>& command, HANDLE input,
                                    HANDLE output, HANDLE error, HPCON console) {
  std::wstring line;
  for (const std::wstring& argument : command) {
    if (!line.empty()) line += L' ';
    AppendQuotedArgument(line, argument);
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error;
  std::vector<char> attributes;
  if (console != nullptr) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE,
                                   console, sizeof console, nullptr, nullptr)) {
      return UniqueKernelHandle();
    }
  }
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      console != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0,
                                      nullptr, nullptr, &startup.StartupInfo, &process);
  if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(startup.lpAttributeList);
  if (!started) return UniqueKernelHandle();
  CloseHandle(process.hThread);
  return UniqueKernelHandle(process.hProcess);
}

std::string ToolPath() { return WindowsPathOf(OSTRELLE_TOOL_PATH); }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  // A stream on a terminal: the child is started on a pseudo console through the relay,
  // which puts that one stream on the console and passes the others on. The console comes
  // first, so that its process holds none of the pipes below open.
  std::optional<PseudoConsole> console;
  std::vector<std::wstring> command;
  if (options.TerminalStream != Terminal::None) {
    console.emplace(options.TerminalColumns);
    command = {Widen(WindowsPathOf(OSTRELLE_CONSOLE_RELAY_PATH)),
               options.TerminalStream == Terminal::OnStandardInput ? L"input" : L"error", L"--"};
  }
  command.push_back(Widen(program));
  for (const std::string& argument : arguments) command.push_back(Widen(argument));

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

  // Without a terminal, in this process's group and on its console, where the interrupt
  // below reaches it.
  const UniqueKernelHandle child =
      StartWithHandles(command, input.Read.Get(),
                       options.ReadOnlyOutput ? read_only_output.Get() : output.Write.Get(),
                       error.Write.Get(), console ? console->Get() : nullptr);
  Check(static_cast<bool>(child), "CreateProcessW");
  input.Read.Reset();
  output.Write.Reset();
  error.Write.Reset();
  read_only_output.Reset();

  ChildResult result;
  std::thread error_reader([&] { ReadAll(error.Read.Get(), result.Error); });
  // A console drops what is typed before its program has attached to it, so the keys wait
  // for the child's first output.
  bool typed = options.TerminalStream != Terminal::OnStandardInput;
  if (typed && !options.Input.empty()) {
    DWORD written = 0;
    WriteFile(input.Write.Get(), options.Input.data(), static_cast<DWORD>(options.Input.size()),
              &written, nullptr);
  }
  if (!options.InterruptAfter) input.Write.Reset();

  char buffer[4096];
  DWORD got = 0;
  bool interrupted = false;
  while (ReadFile(output.Read.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.Output.append(buffer, got);
    if (!typed) {
      console->Type(options.Input);
      typed = true;
    }
    if (options.InterruptAfter && !interrupted &&
        result.Output.find(*options.InterruptAfter) != std::string::npos) {
      interrupted = true;
      // Ctrl+C goes to every process on the console, this one too, which lets it pass.
      SetConsoleCtrlHandler(IgnoreInterrupt, TRUE);
      result.InterruptDelivered = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
      // Should the key not end it, the end of input does, and the test sees a normal exit
      // instead of waiting forever.
      if (!result.InterruptDelivered || WaitForSingleObject(child.Get(), 10'000) == WAIT_TIMEOUT) {
        input.Write.Reset();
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
