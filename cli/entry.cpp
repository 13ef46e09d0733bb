#include "cli/entry.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "cli/command_line_parser.h"
#include "cli/exit_codes.h"
#include "cli/program.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/task.h"

namespace ostrelle::cli {

namespace {

// The report must not itself end the process: a standard error that cannot be written
// leaves only the exit code.
int Report(const char* message, int exit_code) noexcept {
  try {
    platform::WriteErrorLine(message);
  } catch (...) {
  }
  return exit_code;
}

// The last resort should an error still reach std::terminate (one leaving a destructor, say):
// the same report and exit code, instead of the runtime's abort.
[[noreturn]] void EndOnTerminate() noexcept {
  const char* message = "An unknown error ended the run.";
  std::string text;
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      try {
        text = e.what();
        message = text.c_str();
      } catch (...) {
      }
    } catch (...) {
    }
  }
  Report(message, kExitUncaughtError);
  std::_Exit(kExitUncaughtError);
}

template <typename Arguments>
int RunGuarded(Arguments arguments) noexcept {
  std::set_terminate(EndOnTerminate);
  try {
    return SyncWait(Program::Main(arguments()));
  } catch (const UnexpectedValueError& error) {
    return Report(error.what(), kExitUnexpectedValue);
  } catch (const std::exception& error) {
    return Report(error.what(), kExitUncaughtError);
  } catch (...) {
    return Report("An unknown error ended the run.", kExitUncaughtError);
  }
}

}  // namespace

int RunEntry(int argc, char** argv) noexcept {
  return RunGuarded([=] { return platform::CommandLineArguments(argc, argv); });
}

int RunEntry(std::vector<std::string> arguments) noexcept {
  return RunGuarded([&] { return std::move(arguments); });
}

}  // namespace ostrelle::cli
