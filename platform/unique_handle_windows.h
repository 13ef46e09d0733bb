#pragma once

#include <windows.h>
#include <combaseapi.h>

#include <utility>

// Every Windows resource the program holds, each in a holder that releases it when the holder
// goes: kernel handles, find handles, and memory that a call allocated for its caller.
namespace ostrelle::platform {

// Owns one resource and releases it with Traits::Close. Traits::Invalid() is what an empty
// holder holds; Traits::IsValid tells whether a value is a resource to release.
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

// Files, processes, threads, events, tokens: closed with CloseHandle. An empty holder holds
// null; INVALID_HANDLE_VALUE, which CreateFileW gives when it fails, is no handle either.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  // Both values count as empty because Windows calls differ in which one reports failure.
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { CloseHandle(h); }
};

// A search of FindFirstFileW and its kin, whose "none" is INVALID_HANDLE_VALUE.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { FindClose(h); }
};

// Memory that a call gave back through a pointer of type T*, released with the function
// that the call names: LocalFree (FormatMessageW, CommandLineToArgvW) or CoTaskMemFree
// (SHGetKnownFolderPath).
template <typename T, auto Free>
struct CallersMemoryTraits {
  using Handle = T*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle p) noexcept { return p != nullptr; }
  static void Close(Handle p) noexcept { Free(p); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
template <typename T>
using UniqueLocalMemory = UniqueHandle<CallersMemoryTraits<T, &LocalFree>>;
template <typename T>
using UniqueCoTaskMemory = UniqueHandle<CallersMemoryTraits<T, &CoTaskMemFree>>;

}  // namespace ostrelle::platform
