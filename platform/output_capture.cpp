#include "platform/output_capture.h"

#include <atomic>
#include <utility>

#include "platform/console_detail.h"

namespace ostrelle::platform {

namespace {
std::atomic<OutputCapture*> active_capture{nullptr};
}  // namespace

OutputCapture::OutputCapture(WriteObserver observer) : observer_(std::move(observer)) {
  active_capture.store(this);
}
OutputCapture::~OutputCapture() { active_capture.store(nullptr); }

namespace detail {

void WriteStream(int stream, std::string_view bytes) {
  if (OutputCapture* capture = active_capture.load()) {
    if (capture->observer_) capture->observer_(stream, bytes);
    (stream == 2 ? capture->error_ : capture->output_).append(bytes);
    return;
  }
  WriteStandardStream(stream, bytes);
}

}  // namespace detail

}  // namespace ostrelle::platform
