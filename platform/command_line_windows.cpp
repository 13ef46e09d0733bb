#include <windows.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** const raw = CommandLineToArgvW(GetCommandLineW(), &count);
  if (raw == nullptr) {
    const long code = static_cast<long>(GetLastError());
    throw SystemError(SystemMessage(code), code);
  }
  const UniqueLocalMemory<wchar_t*> owned(raw);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(raw[i]));
  return arguments;
}

}  // namespace ostrelle::platform
