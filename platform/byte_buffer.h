#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ostrelle::platform {

// Leaves new elements uninitialised: a whole file is read straight over them, so zeroing
// first would only touch every page twice.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The whole content of one file.
using ByteBuffer = std::vector<std::byte, DefaultInitAllocator<std::byte>>;

}  // namespace ostrelle::platform
