#pragma once

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace ostrelle {

// An awaitable result of a coroutine. The coroutine starts at once, on the caller's thread,
// and runs until it first waits for something unfinished; when that completes, it goes on
// on the thread that completed it. Whoever awaits the task gets its value, or the error that
// ended it, unchanged. The entry point blocks on a task with SyncWait.
template <typename T = void>
class Task;

namespace detail {

// The state word of a task: no waiter yet (null), the waiting coroutine's address, or one
// of the two marks below. Only one side can win each transition, so a task completed on
// another thread and a waiter arriving at the same moment never both resume the waiter.
inline char completed_mark;
inline char detached_mark;
inline void* const kCompleted = &completed_mark;
inline void* const kDetached = &detached_mark;

class PromiseBase {
 public:
  std::suspend_never initial_suspend() noexcept { return {}; }

  auto final_suspend() noexcept {
    struct FinalAwaiter {
      PromiseBase& Owner;
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) noexcept {
        void* const previous = Owner.state_.exchange(kCompleted, std::memory_order_acq_rel);
        if (previous == kDetached) {
          self.destroy();
          return std::noop_coroutine();
        }
        if (previous != nullptr) return std::coroutine_handle<>::from_address(previous);
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    return FinalAwaiter{*this};
  }

  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  bool IsCompleted() const noexcept { return state_.load(std::memory_order_acquire) == kCompleted; }

  // True when the waiter is registered and will be resumed on completion; false when the
  // task has already completed and the waiter should go on at once.
  bool TrySetWaiter(std::coroutine_handle<> waiter) noexcept {
    void* expected = nullptr;
    return state_.compare_exchange_strong(expected, waiter.address(), std::memory_order_acq_rel,
                                          std::memory_order_acquire);
  }

  // True when the coroutine has completed and the owner must destroy it; otherwise the
  // coroutine destroys itself when it completes.
  bool Detach() noexcept {
    return state_.exchange(kDetached, std::memory_order_acq_rel) == kCompleted;
  }

 protected:
  void RethrowIfFailed() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::atomic<void*> state_{nullptr};
  std::exception_ptr error_;
};

template <typename T>
class Promise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;

  template <typename U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }

  T TakeResult() {
    RethrowIfFailed();
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void TakeResult() const { RethrowIfFailed(); }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Release(); }

  bool IsCompleted() const noexcept { return handle_.promise().IsCompleted(); }

  // Awaiting gives the value or raises the error that ended the task.
  auto operator co_await() noexcept {
    struct Awaiter {
      Handle Coroutine;
      bool await_ready() const noexcept { return Coroutine.promise().IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> waiter) noexcept {
        return Coroutine.promise().TrySetWaiter(waiter);
      }
      T await_resume() { return Coroutine.promise().TakeResult(); }
    };
    return Awaiter{handle_};
  }

  // Waits for completion without taking the value or the error.
  auto WhenCompleted() noexcept {
    struct Awaiter {
      Handle Coroutine;
      bool await_ready() const noexcept { return Coroutine.promise().IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> waiter) noexcept {
        return Coroutine.promise().TrySetWaiter(waiter);
      }
      void await_resume() noexcept {}
    };
    return Awaiter{handle_};
  }

  // Only for a completed task: its value, or its error raised.
  T TakeResult() { return handle_.promise().TakeResult(); }

 private:
  friend class detail::Promise<T>;
  explicit Task(Handle handle) noexcept : handle_(handle) {}

  void Release() noexcept {
    if (handle_ && handle_.promise().Detach()) handle_.destroy();
    handle_ = nullptr;
  }

  Handle handle_;
};

namespace detail {

template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// A coroutine that nobody awaits: it frees itself when it ends.
struct Notifier {
  struct promise_type {
    Notifier get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

struct CompletionSignal {
  std::mutex Mutex;
  std::condition_variable Condition;
  bool Completed = false;
};

template <typename T>
Notifier SignalWhenCompleted(Task<T>& task, CompletionSignal& signal) {
  co_await task.WhenCompleted();
  // Notified under the lock: the waiter cannot leave SyncWait, and so destroy the signal,
  // before the lock is released.
  std::lock_guard lock(signal.Mutex);
  signal.Completed = true;
  signal.Condition.notify_all();
}

}  // namespace detail

// Blocks the calling thread until the task completes, then gives its value or raises its
// error. Only the entry point of the program and tests do this.
template <typename T>
T SyncWait(Task<T> task) {
  if (!task.IsCompleted()) {
    detail::CompletionSignal signal;
    detail::SignalWhenCompleted(task, signal);
    std::unique_lock lock(signal.Mutex);
    signal.Condition.wait(lock, [&] { return signal.Completed; });
  }
  return task.TakeResult();
}

}  // namespace ostrelle
