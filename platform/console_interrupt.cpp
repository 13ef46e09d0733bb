#include "platform/console_interrupt_detail.h"

namespace ostrelle::platform::interrupt_detail {

namespace {
std::atomic<std::stop_source*> active_source{nullptr};
std::atomic<int> handlers_running{0};
}  // namespace

void Publish(std::stop_source* source) noexcept { active_source.store(source); }

void Withdraw() noexcept {
  active_source.store(nullptr);
  // A key pressed just before may still be using the source on another thread (Windows
  // runs the handler on a thread of its own); it never waits, so this ends soon.
  while (handlers_running.load() != 0) {
  }
}

void RequestStop() noexcept {
  handlers_running.fetch_add(1);
  if (std::stop_source* source = active_source.load()) source->request_stop();
  handlers_running.fetch_sub(1);
}

}  // namespace ostrelle::platform::interrupt_detail
