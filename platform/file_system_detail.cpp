#include "platform/file_system_detail.h"

#include <atomic>
#include <random>

#include "platform/error.h"
#include "platform/file_system.h"

namespace ostrelle::platform::detail {

namespace {

[[noreturn]] void ThrowAbout(std::string_view before, std::string_view path, std::string_view after,
                             long code) {
  std::string message(before);
  message.append(path).append(after);
  throw SystemError(message, code);
}

std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xf]);
    value >>= 4;
  } while (value != 0);
  return text;
}

}  // namespace

void ThrowFileNotFound(std::string_view path, long code) {
  ThrowAbout("Could not find file '", path, "'.", code);
}
void ThrowPathNotFound(std::string_view path, long code) {
  ThrowAbout("Could not find a part of the path '", path, "'.", code);
}
void ThrowAccessDenied(std::string_view path, long code) {
  ThrowAbout("Access to the path '", path, "' is denied.", code);
}
void ThrowInUse(std::string_view path, long code) {
  ThrowAbout("The process cannot access the file '", path,
             "' because it is being used by another process.", code);
}
void ThrowSystemError(long code) { throw SystemError(SystemMessage(code), code); }

void ThrowTooLargeToRead(std::string_view path, std::uint64_t size, long code) {
  ThrowAbout("The file '", path,
             "' is too large to be read whole: it holds " + std::to_string(size) +
                 " bytes, and at most " + std::to_string(kMaxWholeFileSize) + " can be read.",
             code);
}
void ThrowShrankWhileRead(std::string_view path, long code) {
  ThrowAbout("The file '", path, "' became shorter while it was read.", code);
}

std::string TemporaryFileName(unsigned long process_id) {
  static std::atomic<std::uint64_t> counter{0};
  // Drawn once per process: the counter already tells this process's names apart, and asking
  // the system for randomness on every write costs more than the write of a small file.
  static const std::uint64_t salt = [] {
    std::random_device random;
    return (std::uint64_t{random()} << 32) | random();
  }();
  // Not derived from the target's name, which may already be as long as a name can be.
  return "~ostrelle-" + Hex(process_id) + "-" + Hex(counter.fetch_add(1)) + "-" + Hex(salt) +
         ".tmp";
}

}  // namespace ostrelle::platform::detail
