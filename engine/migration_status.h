#pragma once

#include <cstdint>
#include <string_view>

namespace ostrelle::engine {

// How a whole run ended. Its members share names with MigrationTaskStatus but not values,
// so a value never passes from one to the other by its number.
enum class MigrationStatus : std::int32_t {
  Succeeded = 0,
  PartiallySucceeded = 1,
  Skipped = 2,
  NothingToMigrate = 3,
  Failed = 4,
};

// The words the summary prints for the status.
std::string_view TextOf(MigrationStatus status) noexcept;

}  // namespace ostrelle::engine
