#pragma once

#include <string>
#include <vector>

namespace ostrelle::cli {

// The exit code after a skip switch given a value.
inline constexpr int kExitUnexpectedValue = 64;
// The exit code after an error that nothing else caught.
inline constexpr int kExitUncaughtError = 70;

// The process entry: runs Program::Main on the process's arguments, blocks until it ends and
// gives its exit code. An error that ends it is reported by its message alone on standard
// error, and the exit code is then one of the two above; nothing escapes.
int RunEntry(int argc, char** argv) noexcept;

// The same with the arguments already at hand (without the program's path).
int RunEntry(std::vector<std::string> arguments) noexcept;

}  // namespace ostrelle::cli
