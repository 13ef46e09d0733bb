#include "platform/overlapped_file_windows.h"

#include <utility>

namespace ostrelle::platform::detail {

// No operation is outstanding here, and a wait fires once, so none is set either. The
// coroutine may be running inside the wait's own callback, which may release the wait.
OverlappedFile::~OverlappedFile() {
  if (wait_ != nullptr) CloseThreadpoolWait(wait_);
}

void OverlappedFile::TakeResult() noexcept {
  DWORD transferred = 0;
  if (GetOverlappedResult(file_.Get(), &overlapped_, &transferred, FALSE)) {
    outcome_ = IoOutcome{ERROR_SUCCESS, transferred};
  } else {
    outcome_ = IoOutcome{GetLastError(), transferred};
  }
}

bool OverlappedFile::Operation::await_suspend(std::coroutine_handle<> waiter) noexcept {
  OverlappedFile& file = file_;
  file.overlapped_ = OVERLAPPED{};
  file.overlapped_.Offset = static_cast<DWORD>(offset_);
  file.overlapped_.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
  file.outcome_ = IoOutcome{};
  const BOOL done = writing_
                        ? WriteFile(file.file_.Get(), buffer_, size_, nullptr, &file.overlapped_)
                        : ReadFile(file.file_.Get(), buffer_, size_, nullptr, &file.overlapped_);
  if (!done) {
    const DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
      // Failed at once: the coroutine goes on here.
      file.outcome_.Error = error;
      return false;
    }
  }
  // Done already (some systems report an operation pending that they have just completed).
  if (done || HasOverlappedIoCompleted(&file.overlapped_)) {
    file.TakeResult();
    return false;
  }
  if (file.wait_ == nullptr) {
    file.wait_ = CreateThreadpoolWait(&OverlappedFile::Signalled, &file, nullptr);
    if (file.wait_ == nullptr) {
      // Nothing can wait elsewhere: this thread waits for the operation itself.
      DWORD transferred = 0;
      file.outcome_ = GetOverlappedResult(file.file_.Get(), &file.overlapped_, &transferred, TRUE)
                          ? IoOutcome{ERROR_SUCCESS, transferred}
                          : IoOutcome{GetLastError(), transferred};
      return false;
    }
  }
  file.waiter_ = waiter;
  // Once the wait is set, the coroutine may already be running on another thread: touch
  // nothing after it.
  SetThreadpoolWait(file.wait_, file.file_.Get(), nullptr);
  return true;
}

void CALLBACK OverlappedFile::Signalled(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WAIT,
                                        TP_WAIT_RESULT) noexcept {
  OverlappedFile& file = *static_cast<OverlappedFile*>(context);
  file.TakeResult();
  file.waiter_.resume();
}

}  // namespace ostrelle::platform::detail
