#include "platform/console.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace ostrelle::platform {

namespace {
std::atomic<OutputCapture*> active_capture{nullptr};

void WriteWithLineEnd(int stream, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text);
  line.append("\r\n");
  WriteStream(stream, line);
}
}  // namespace

OutputCapture::OutputCapture(WriteObserver observer) : observer_(std::move(observer)) {
  active_capture.store(this);
}
OutputCapture::~OutputCapture() { active_capture.store(nullptr); }

void WriteStream(int stream, std::string_view bytes) {
  if (OutputCapture* capture = active_capture.load()) {
    if (capture->observer_) capture->observer_(stream, bytes);
    (stream == 2 ? capture->error_ : capture->output_).append(bytes);
    return;
  }
  WriteStandardStream(stream, bytes);
}

void WriteLine(std::string_view text) { WriteWithLineEnd(1, text); }
void Write(std::string_view text) { WriteStream(1, text); }
void WriteErrorLine(std::string_view text) { WriteWithLineEnd(2, text); }

void PauseAfterInterrupt() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace ostrelle::platform
