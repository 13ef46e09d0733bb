#include "engine/migration_helper.h"

namespace ostrelle {

// Placeholder until the migrations land: links, migrates nothing.
Task<MigrationResult> MigrationHelper::MigrateAsync(bool, bool, bool) {
  co_return MigrationResult{};
}

Task<MigrationTaskStatus> MigrationHelper::MigrateOldVoxaTemplates(MigrationResult&) {
  co_return MigrationTaskStatus::NothingToMigrate;
}

Task<MigrationTaskStatus> MigrationHelper::MigrateOldCustomReporterTemplates(MigrationResult&) {
  co_return MigrationTaskStatus::NothingToMigrate;
}

Task<MigrationTaskStatus> MigrationHelper::MigrateOldCustomUserReports(MigrationResult&) {
  co_return MigrationTaskStatus::NothingToMigrate;
}

}  // namespace ostrelle
