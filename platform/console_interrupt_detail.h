#pragma once

#include <atomic>
#include <stop_token>

// What the two halves of ConsoleInterruptHandler share: the one source a key press stops.
// The system calls the handler on a thread of its own or inside a signal handler, so the
// source is reached through an atomic pointer, never a lock. Not for callers outside
// platform/.
namespace ostrelle::platform::interrupt_detail {

void Publish(std::stop_source* source) noexcept;
// Returns once no handler can still reach the withdrawn source.
void Withdraw() noexcept;
// Safe to call from a signal handler while no stop callback is registered on the source.
void RequestStop() noexcept;

}  // namespace ostrelle::platform::interrupt_detail
