#pragma once

#include <string>
#include <string_view>

namespace ostrelle::platform {

// Console output. Every write is synchronous and whole. A line ends in a carriage return and
// a line feed on every platform. A write that fails because the reader has gone away is
// ignored (the run goes on); any other failure raises a SystemError.
void WriteLine(std::string_view text);
// Without a line end: the prompt, whose answer is typed on the same line.
void Write(std::string_view text);
void WriteErrorLine(std::string_view text);

// What one read of a line of standard input gave.
enum class InputKind {
  Line,
  EndOfInput,
  // Ctrl+C or Ctrl+Break broke the read off at a console: no line, and not the end either.
  Interrupted,
};

struct InputLine {
  InputKind Kind = InputKind::EndOfInput;
  // The line without its line end; empty unless Kind is Line.
  std::string Text = {};
};

// One line of standard input. At a console a line that begins with Ctrl+Z is the end of
// input, as the console's own end-of-input key.
InputLine ReadLine();

// Waits a moment after an interrupted read. The console's handling of the key runs on a
// thread of its own and ends the process meanwhile; this keeps a caller that reads again
// from spinning should it not.
void PauseAfterInterrupt();

}  // namespace ostrelle::platform
