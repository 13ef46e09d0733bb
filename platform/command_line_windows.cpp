/*
 * Splits the process's wide command line into arguments and converts each to UTF-8, raising a
 * SystemError when the split fails.
 */
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

namespace {
struct LocalFreeDeleter {
  void operator()(wchar_t** p) const noexcept { LocalFree(p); }
};
}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** const raw = CommandLineToArgvW(GetCommandLineW(), &count);
  if (raw == nullptr) {
    const long code = static_cast<long>(GetLastError());
    throw SystemError(SystemMessage(code), code);
  }
  // The pointers and the strings share one block, so a single LocalFree releases them all, even
  // when Narrow throws.
  const std::unique_ptr<wchar_t*, LocalFreeDeleter> owned(raw);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(raw[i]));
  return arguments;
}

}  // namespace ostrelle::platform
