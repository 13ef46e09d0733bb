#include <string_view>
#include <utility>

#include "engine/migration_helper.h"
#include "engine/migration_steps.h"
#include "platform/console.h"

namespace ostrelle::engine {

namespace {

struct SkipRequests {
  bool Voxa;
  bool CustomReporter;
  bool UserReports;
};

// One kind as the run sees it; the run treats all three alike.
struct Kind {
  bool (*IsPresent)();
  bool SkipRequests::*Skip;
  bool MigrationResult::*Found;
  MigrationTaskStatus MigrationResult::*Status;
  Task<MigrationTaskStatus> (*Migrate)(MigrationResult&);
  std::string_view AnnounceLine;
  std::string_view SucceededLine;
  std::string_view FailedLine;
  std::string_view OtherwiseLine;
  std::string_view SkippingLine;
  std::string_view AbsentLine;
};

// In the order of the run.
constexpr Kind kKinds[] = {
    {
        &MigrationHelper::OldVoxaTemplatesExist,
        &SkipRequests::Voxa,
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
        &SkipRequests::CustomReporter,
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
        &SkipRequests::UserReports,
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
      return kind.SucceededLine;
    case MigrationTaskStatus::Failed:
      return kind.FailedLine;
    default:
      // In practice NothingToMigrate: the material went before the kind itself looked.
      return kind.OtherwiseLine;
  }
}

Task<void> RunKind(MigrationResult& result, const Kind& kind, SkipRequests skips) {
  const bool skip = skips.*kind.Skip;
  if (kind.IsPresent() && !skip) {
    platform::WriteLine(kind.AnnounceLine);
    result.*kind.Found = true;
    const MigrationTaskStatus status = co_await kind.Migrate(result);
    result.*kind.Status = status;
    platform::WriteLine(ClosingLineOf(kind, status));
    co_return;
  }
  // A fresh look, taken whether or not the kind is skipped.
  const bool present = kind.IsPresent();
  if (skip && present) {
    platform::WriteLine(kind.SkippingLine);
    result.*kind.Found = true;
    result.*kind.Status = MigrationTaskStatus::Skipped;
    co_return;
  }
  platform::WriteLine(kind.AbsentLine);
  result.*kind.Found = false;
  result.*kind.Status = MigrationTaskStatus::NothingToMigrate;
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

}  // namespace ostrelle::engine
