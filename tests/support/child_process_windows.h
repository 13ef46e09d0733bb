#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_handle_windows.h"

namespace ostrelle::testing_support::child_process {

// Appends one argument to a command line so that the child's CommandLineToArgvW reads it
// back unchanged.
void AppendQuotedArgument(std::wstring& line, std::wstring_view argument);

// Starts command (the program, then its arguments) on this process's console, or on the
// pseudo console given, with the three standard handles given, which must be inheritable.
// No handle when it cannot be started; GetLastError then tells why.
platform::UniqueKernelHandle StartWithHandles(const std::vector<std::wstring>& command,
                                              HANDLE input, HANDLE output, HANDLE error,
                                              HPCON console = nullptr);

}  // namespace ostrelle::testing_support::child_process
