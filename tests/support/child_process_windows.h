#pragma once

#include <string>
#include <string_view>

namespace ostrelle::testing_support::child_process {

// Appends one argument to a command line so that the child's CommandLineToArgvW reads it
// back unchanged.
void AppendQuotedArgument(std::wstring& line, std::wstring_view argument);

}  // namespace ostrelle::testing_support::child_process
