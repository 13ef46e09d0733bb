/*
 * Closes a Windows handle when its owner ends, with the closing call and the empty value supplied
 * by a traits type. Ownership only moves: the declared move operations rule out copies, and
 * Release leaves the empty value behind. Both the destructor and move assignment close through
 * Reset.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace ostrelle::platform {

// Owns one Windows handle and closes it with Close. Invalid is the value that means "none"
// for that kind of handle (INVALID_HANDLE_VALUE for files and finds, null for tokens).
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  // Moving onto itself keeps the handle: Release empties handle_ first, so Reset closes nothing
  // and puts it back.
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  Handle Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return Traits::IsValid(handle_); }
  Handle Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
  // Must not be given the handle already held, which would be closed and then kept.
  void Reset(Handle handle = Traits::Invalid()) noexcept {
    if (Traits::IsValid(handle_)) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  // Both values count as empty because Windows calls differ in which one reports failure.
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { CloseHandle(h); }
};

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { FindClose(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;

}  // namespace ostrelle::platform
