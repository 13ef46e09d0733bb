#pragma once

#include <cstdint>
#include <string_view>

namespace ostrelle::engine {

// How one kind of material ended. Stored as a 32-bit integer; a value outside the members
// can be held and reads as a failure.
enum class MigrationTaskStatus : std::int32_t {
  Succeeded = 0,
  NothingToMigrate = 1,
  Failed = 2,
  Skipped = 3,
};

// The word the summary prints for the status.
std::string_view TextOf(MigrationTaskStatus status) noexcept;

}  // namespace ostrelle::engine
