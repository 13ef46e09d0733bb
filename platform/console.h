#pragma once

#include <functional>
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

// While one of these is alive, standard output and standard error go into it instead of
// the console, so tests can check what the program writes byte for byte.
class OutputCapture {
 public:
  // Sees every write, with its stream (1 or 2) and bytes, before they are kept. What it
  // raises comes out of the write instead, as from a console that fails, and the bytes are
  // not kept. Lets a test act at an exact point of a run: at the moment one given line is written.
  using WriteObserver = std::function<void(int stream, std::string_view bytes)>;

  explicit OutputCapture(WriteObserver observer = {});
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  const std::string& Output() const noexcept { return output_; }
  const std::string& Error() const noexcept { return error_; }

 private:
  friend void WriteStream(int, std::string_view);
  WriteObserver observer_;
  std::string output_;
  std::string error_;
};

// The bytes as they go to standard output (1) or standard error (2). Used by the writers
// above; the platform halves implement WriteStandardStream.
void WriteStream(int stream, std::string_view bytes);
void WriteStandardStream(int stream, std::string_view bytes);

}  // namespace ostrelle::platform
