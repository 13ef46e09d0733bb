#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/command_line_parser.h"
#include "platform/task.h"

namespace ostrelle::cli {

// The command-line front end: the command, its checks, the question and the exit code.
class Program {
 public:
  Program() = delete;

  // Parses the arguments (without the program's path) and runs the command: the help, or
  // OnExecuteAsync with the three skip switches and a token that Ctrl+C cancels. A skip
  // switch given a value writes the hint line and ends the task with UnexpectedValueError.
  static Task<std::int32_t> Main(std::vector<std::string> args);

  // One run: the cancellation, rights and platform checks, the question when nothing is
  // found, the migration, its summary and the exit code (0 to 6, cli/exit_codes.h).
  static Task<std::int32_t> OnExecuteAsync(SwitchRecord skipVoxaOption,
                                           SwitchRecord skipCustomReporterOption,
                                           SwitchRecord skipUserReportsOption,
                                           std::stop_token token);

  // Whether the Administrators group is enabled in this thread's or this process's token, as
  // the execution environment in force tells.
  static bool IsRunningAsAdmin();
};

}  // namespace ostrelle::cli
