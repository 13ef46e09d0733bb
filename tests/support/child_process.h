#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs the built tool as a real child process, the way a user or a script runs it, with its
// standard streams on pipes (or a file, or a terminal) of the test's own.
namespace ostrelle::testing_support::child_process {

enum class Terminal { None, OnStandardError, OnStandardInput };

struct ChildOptions {
  // Written to standard input, which is then closed; typed at the terminal instead when
  // standard input is on one.
  std::string Input = {};
  // Standard output is a file opened for reading only, so every write to it fails.
  bool ReadOnlyOutput = false;
  // One stream on a terminal this many columns wide (a pseudo console on Windows); the
  // others stay pipes.
  Terminal TerminalStream = Terminal::None;
  int TerminalColumns = 80;
  // Once the output holds this text, the child gets the console interrupt (Ctrl+C on the
  // console on Windows, SIGINT elsewhere); standard input stays open until then, and is
  // closed should the child still be running a while later.
  std::optional<std::string> InterruptAfter = std::nullopt;
};

struct ChildResult {
  // The exit code; on POSIX 128 plus the signal's number when a signal ended the child.
  long ExitCode = -1;
  bool EndedBySignal = false;
  // False when the interrupt could not be sent (Wine without a terminal has no console
  // that carries it).
  bool InterruptDelivered = false;
  std::string Output;
  std::string Error;
};

// The tool built with the tests, as a path the running system understands.
std::string ToolPath();

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

}  // namespace ostrelle::testing_support::child_process
