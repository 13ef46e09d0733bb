#pragma once

#include <cstdint>

#include "engine/migration_status.h"

// The process's exit codes. 0 to 6 tell how a run went (the help and a cancelled run end
// with kExitSucceeded too, a "no" to the question with kExitNothingToMigrate); the two above
// them that an error ended it before it could tell.
namespace ostrelle::cli {

inline constexpr std::int32_t kExitSucceeded = 0;
inline constexpr std::int32_t kExitFailed = 1;
inline constexpr std::int32_t kExitPartiallySucceeded = 2;
inline constexpr std::int32_t kExitNothingToMigrate = 3;
inline constexpr std::int32_t kExitSkipped = 4;
inline constexpr std::int32_t kExitInsufficientPermissions = 5;
inline constexpr std::int32_t kExitUnsupportedOperatingSystem = 6;

// After a skip switch given a value.
inline constexpr std::int32_t kExitUnexpectedValue = 64;
// After an error that nothing else caught.
inline constexpr std::int32_t kExitUncaughtError = 70;

// The exit code for a run's overall status.
constexpr std::int32_t ExitCodeOf(engine::MigrationStatus status) noexcept {
  switch (status) {
    case engine::MigrationStatus::Succeeded:
      return kExitSucceeded;
    case engine::MigrationStatus::Failed:
      return kExitFailed;
    case engine::MigrationStatus::PartiallySucceeded:
      return kExitPartiallySucceeded;
    case engine::MigrationStatus::NothingToMigrate:
      return kExitNothingToMigrate;
    case engine::MigrationStatus::Skipped:
      return kExitSkipped;
  }
  return kExitFailed;
}

}  // namespace ostrelle::cli
