#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ostrelle::platform {

namespace detail {
void WriteStream(int stream, std::string_view bytes);
}  // namespace detail

// A hook for tests: while one of these is alive, standard output and standard error go into
// it instead of the console, so tests can check what the program writes byte for byte.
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
  friend void detail::WriteStream(int, std::string_view);
  WriteObserver observer_;
  std::string output_;
  std::string error_;
};

}  // namespace ostrelle::platform
