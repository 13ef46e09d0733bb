#include <algorithm>
#include <array>

#include "engine/migration_helper.h"

namespace ostrelle::engine {

MigrationStatus MigrationHelper::GetMigrationStatus(const MigrationResult* result) noexcept {
  if (result == nullptr) return MigrationStatus::Failed;
  const std::array<MigrationTaskStatus, 3> kinds{result->VoxaStatus, result->CustomReporterStatus,
                                                 result->CustomUserReportsStatus};
  const auto any = [&](MigrationTaskStatus status) {
    return std::find(kinds.begin(), kinds.end(), status) != kinds.end();
  };
  // Comes before the other checks because a stray value equals no member: {Succeeded, 4,
  // Succeeded} would otherwise pass as Succeeded.
  const bool out_of_range = std::any_of(kinds.begin(), kinds.end(), [](MigrationTaskStatus s) {
    const auto value = static_cast<std::int32_t>(s);
    return value < 0 || value > 3;
  });
  if (out_of_range) return MigrationStatus::Failed;
  if (std::all_of(kinds.begin(), kinds.end(),
                  [](MigrationTaskStatus s) { return s == MigrationTaskStatus::Failed; })) {
    return MigrationStatus::Failed;
  }
  // One failure is enough: {Failed, NothingToMigrate, NothingToMigrate} gives PartiallySucceeded
  // although nothing succeeded.
  if (any(MigrationTaskStatus::Failed)) return MigrationStatus::PartiallySucceeded;
  if (any(MigrationTaskStatus::Succeeded)) return MigrationStatus::Succeeded;
  if (any(MigrationTaskStatus::Skipped)) return MigrationStatus::Skipped;
  return MigrationStatus::NothingToMigrate;
}

}  // namespace ostrelle::engine
