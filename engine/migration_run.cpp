/*
 * Runs the whole migration and fills in its record. MigrateAsync first asks whether there is
 * anything to do, then sends each entry of the kKinds table through RunKind, one after the other.
 * RunKind looks at the disk, applies the skip request, prints the progress lines and stores
 * whether the kind was found and how it ended. The overall status is worked out last from those
 * three statuses.
 */
#include <string_view>
#include <utility>

#include "engine/migration_helper.h"
#include "engine/migration_steps.h"
#include "platform/console.h"

namespace ostrelle {

namespace {

struct SkipRequests {
  bool voxa;
  bool custom_reporter;
  bool user_reports;
};

// One kind as the run sees it; the run treats all three alike.
struct Kind {
  // Together with the pointers to members below, this lets RunKind reach each kind's own check,
  // flag and fields without knowing which kind it has.
  bool (*is_present)();
  bool SkipRequests::*skip;
  bool MigrationResult::*found;
  MigrationTaskStatus MigrationResult::*status;
  Task<MigrationTaskStatus> (*migrate)(MigrationResult&);
  std::string_view announce;
  std::string_view succeeded;
  std::string_view failed;
  std::string_view otherwise;
  std::string_view skipping;
  std::string_view absent;
};

// In the order of the run.
constexpr Kind kKinds[] = {
    {
        &migration_steps::OldVoxaTemplatesExist,
        &SkipRequests::voxa,
        &MigrationResult::VoxaFound,
        &MigrationResult::VoxaStatus,
        &MigrationHelper::MigrateOldVoxaTemplates,
        "Old VOXA templates found. Migrating...",
        "VOXA templates migrated successfully",
        "Failed to migrate VOXA templates",
        "VOXA templates migration skipped",
        "Old VOXA templates were found but we are skipping...",
        "Old VOXA templates not found",
    },
    {
        &MigrationHelper::OldCustomReporterTemplatesExist,
        &SkipRequests::custom_reporter,
        &MigrationResult::CustomReporterFound,
        &MigrationResult::CustomReporterStatus,
        &MigrationHelper::MigrateOldCustomReporterTemplates,
        "Old Custom Reporter templates found. Migrating...",
        "Custom Reporter templates migrated successfully",
        "Failed to migrate Custom Reporter templates",
        "Custom Reporter templates migration skipped",
        "Old Custom Reporter templates were found but we are skipping...",
        "Old Custom Reporter templates not found",
    },
    {
        &MigrationHelper::OldCustomUserReportsExist,
        &SkipRequests::user_reports,
        &MigrationResult::CustomUserReportsFound,
        &MigrationResult::CustomUserReportsStatus,
        &MigrationHelper::MigrateOldCustomUserReports,
        "Old Custom User Reports found. Migrating...",
        "Custom User Reports migrated successfully",
        "Failed to migrate Custom User Reports",
        "Custom User Reports migration skipped",
        "Old Custom User Reports were found but we are skipping...",
        "Old Custom User Reports not found",
    },
};

std::string_view ClosingLineOf(const Kind& kind, MigrationTaskStatus status) {
  switch (status) {
    case MigrationTaskStatus::Succeeded:
      return kind.succeeded;
    case MigrationTaskStatus::Failed:
      return kind.failed;
    default:
      // In practice NothingToMigrate: the material went before the kind itself looked.
      return kind.otherwise;
  }
}

// The result and the kind are references, which a coroutine does not copy. They stay valid because
// MigrateAsync awaits each call at once and the table is static.
Task<void> RunKind(MigrationResult& result, const Kind& kind, SkipRequests skips) {
  const bool skip = skips.*kind.skip;
  // With only the templates file present and its skip requested, this test fails, the second look
  // finds the file, and the kind ends as found and Skipped. The other two kinds end as
  // NothingToMigrate.
  if (kind.is_present() && !skip) {
    platform::WriteLine(kind.announce);
    result.*kind.found = true;
    // The migration puts its error into the record itself but returns its status, which is stored
    // here.
    const MigrationTaskStatus status = co_await kind.migrate(result);
    result.*kind.status = status;
    platform::WriteLine(ClosingLineOf(kind, status));
    co_return;
  }
  // A fresh look, taken whether or not the kind is skipped.
  const bool present = kind.is_present();
  if (skip && present) {
    platform::WriteLine(kind.skipping);
    result.*kind.found = true;
    result.*kind.status = MigrationTaskStatus::Skipped;
    co_return;
  }
  platform::WriteLine(kind.absent);
  result.*kind.found = false;
  result.*kind.status = MigrationTaskStatus::NothingToMigrate;
}

}  // namespace

// An error that no kind handles (a folder that cannot be made or listed, a console that fails)
// leaves the run here as it came: the partly filled record is dropped.
Task<MigrationResult> MigrationHelper::MigrateAsync(bool skipVoxa, bool skipCustomReporter,
                                                    bool skipUserReports) {
  MigrationResult result;
  platform::WriteLine("Checking for migration requirements...");
  // Returns a record with nothing found, so the summary is the single line "Migration succeeded".
  // The skip requests play no part in this case.
  if (!NeedsMigration()) {
    result.Status = MigrationStatus::Succeeded;
    co_return std::move(result);
  }
  const SkipRequests skips{skipVoxa, skipCustomReporter, skipUserReports};
  // Each kind is finished before the next one starts, so their progress lines do not mix.
  for (const Kind& kind : kKinds) co_await RunKind(result, kind, skips);
  // Has to follow the loop, since it reads the statuses that the loop sets.
  result.Status = GetMigrationStatus(&result);
  co_return std::move(result);
}

}  // namespace ostrelle
