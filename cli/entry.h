#pragma once

#include <string>
#include <vector>

namespace ostrelle::cli {

// The process entry: runs Program::Main on the process's arguments, blocks until it ends and
// gives its exit code. An error that ends it is reported by its message alone on standard
// error, and the exit code is then kExitUnexpectedValue or kExitUncaughtError
// (cli/exit_codes.h); nothing escapes.
int RunEntry(int argc, char** argv) noexcept;

// The same with the arguments already at hand (without the program's path).
int RunEntry(std::vector<std::string> arguments) noexcept;

}  // namespace ostrelle::cli
