#pragma once

#include <string>
#include <vector>

namespace ostrelle::platform {

// The process's arguments in UTF-8, in order, without the program's own path. On Windows
// they come from the wide command line, so letters outside the ANSI code page arrive whole,
// and argc and argv are not used.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace ostrelle::platform
