#pragma once

#include <windows.h>

#include <coroutine>
#include <cstdint>

#include "platform/unique_handle_windows.h"

// Not for callers outside platform/.
namespace ostrelle::platform::detail {

// The outcome of one read or write: a Windows error code and the bytes moved.
struct IoOutcome {
  DWORD Error = ERROR_SUCCESS;
  DWORD Transferred = 0;
};

// A file opened for overlapped I/O, one read or write at a time. An operation that the system
// has completed by the time the call returns (as it usually does for a file in its cache) goes
// on at once, on the same thread; one that is still pending is waited for by the thread pool,
// on the file's own handle, which the system signals when the operation completes, and the
// awaiting coroutine goes on on a pool thread. No event and no completion port are needed, so
// the common case costs no more than a plain read or write, and nothing can arrive for an
// operation that has gone.
class OverlappedFile {
 public:
  explicit OverlappedFile(UniqueKernelHandle file) noexcept : file_(std::move(file)) {}
  OverlappedFile(const OverlappedFile&) = delete;
  OverlappedFile& operator=(const OverlappedFile&) = delete;
  ~OverlappedFile();

  HANDLE Handle() const noexcept { return file_.Get(); }

  // One read or write of the bytes at the offset, awaited.
  class Operation {
   public:
    Operation(OverlappedFile& file, bool writing, void* buffer, DWORD size,
              std::uint64_t offset) noexcept
        : file_(file), writing_(writing), buffer_(buffer), size_(size), offset_(offset) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiter) noexcept;
    IoOutcome await_resume() const noexcept { return file_.outcome_; }

   private:
    OverlappedFile& file_;
    bool writing_;
    void* buffer_;
    DWORD size_;
    std::uint64_t offset_;
  };

  Operation Read(void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return Operation(*this, false, buffer, size, offset);
  }
  Operation Write(const void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return Operation(*this, true, const_cast<void*>(buffer), size, offset);
  }

 private:
  static void CALLBACK Signalled(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WAIT,
                                 TP_WAIT_RESULT) noexcept;
  void TakeResult() noexcept;

  UniqueKernelHandle file_;
  // Made on the first operation that has to be waited for.
  PTP_WAIT wait_ = nullptr;
  OVERLAPPED overlapped_{};
  std::coroutine_handle<> waiter_;
  IoOutcome outcome_;
};

}  // namespace ostrelle::platform::detail
