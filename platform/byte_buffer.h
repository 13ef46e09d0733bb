#pragma once

#include <cstddef>
#include <utility>

namespace ostrelle::platform {

// The whole content of one file. Either bytes of its own, left uninitialised when made (a
// whole file is read straight over them, so zeroing first would only touch every page
// twice), or memory that a platform half hands over with the function that gives it back,
// such as a view of the file itself. Contiguous, so it converts to a span of its bytes.
class ByteBuffer {
 public:
  using Release = void (*)(std::byte* data, std::size_t size) noexcept;

  ByteBuffer() noexcept = default;
  explicit ByteBuffer(std::size_t size)
      : data_(size == 0 ? nullptr : new std::byte[size]), size_(size), release_(&FreeOwn) {}
  // Takes over memory that release gives back when the buffer goes.
  ByteBuffer(std::byte* data, std::size_t size, Release release) noexcept
      : data_(data), size_(size), release_(release) {}

  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        release_(std::exchange(other.release_, nullptr)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    ByteBuffer(std::move(other)).Swap(*this);
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer() {
    if (data_ != nullptr && release_ != nullptr) release_(data_, size_);
  }

  std::byte* data() noexcept { return data_; }
  const std::byte* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::byte* begin() noexcept { return data_; }
  std::byte* end() noexcept { return data_ + size_; }
  const std::byte* begin() const noexcept { return data_; }
  const std::byte* end() const noexcept { return data_ + size_; }

 private:
  static void FreeOwn(std::byte* data, std::size_t) noexcept { delete[] data; }

  void Swap(ByteBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(release_, other.release_);
  }

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  Release release_ = nullptr;
};

}  // namespace ostrelle::platform
