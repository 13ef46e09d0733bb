#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/path.h"

// What the two halves of the file-system layer share: the wording of their failures and the
// name of the file a write goes to first. Not for callers outside platform/.
namespace ostrelle::platform::detail {

inline bool EndsInSeparator(std::string_view path) noexcept {
  return !path.empty() && IsSeparator(path.back());
}

// What a listed file's name follows: the folder as passed in and, unless it already ends in
// one, a backslash.
inline std::string ChildPrefixOf(std::string_view folder) {
  std::string prefix(folder);
  if (!EndsInSeparator(folder)) prefix.push_back('\\');
  return prefix;
}

// Each raises a SystemError with the text users see, {0} being the path as passed in, and
// the system's own error code.
[[noreturn]] void ThrowFileNotFound(std::string_view path, long code);
[[noreturn]] void ThrowPathNotFound(std::string_view path, long code);
[[noreturn]] void ThrowAccessDenied(std::string_view path, long code);
[[noreturn]] void ThrowInUse(std::string_view path, long code);
[[noreturn]] void ThrowSystemError(long code);
[[noreturn]] void ThrowTooLargeToRead(std::string_view path, std::uint64_t size, long code);
[[noreturn]] void ThrowShrankWhileRead(std::string_view path, long code);

// A name for the new file that a write fills before it takes the target's place, which no
// other write of this or another process picks at the same time.
std::string TemporaryFileName(unsigned long process_id);

}  // namespace ostrelle::platform::detail
