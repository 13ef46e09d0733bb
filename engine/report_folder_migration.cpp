#include <string>
#include <string_view>
#include <vector>

#include "engine/migration_helper.h"
#include "engine/migration_steps.h"

namespace ostrelle {

namespace {

using migration_steps::GuardedRead;
using migration_steps::GuardedWrite;
using migration_steps::ProgressLine;
using migration_steps::RecordFailure;

// What sets the two report folder migrations apart; their steps are the same.
struct ReportFolderKind {
  bool (*is_present)();
  const std::string& (*old_folder)();
  std::string (*new_folder)();
  bool MigrationResult::*found;
  std::exception_ptr MigrationResult::*error;
  std::string_view creation_line;
  // How a file is named in the lines; the copy always keeps the whole name.
  std::string (*shown_name)(std::string_view path);
  std::string_view reading_prefix;
  std::string_view read_failure_prefix;
  std::string_view migrating_prefix;
  std::string_view write_failure_prefix;
};

constexpr ReportFolderKind kCustomReporterTemplates{
    &MigrationHelper::OldCustomReporterTemplatesExist,
    &MigrationHelper::OldCustomReporterTemplatesDirectory,
    &MigrationHelper::NewCustomReporterTemplatesDirectory,
    &MigrationResult::CustomReporterFound,
    &MigrationResult::CustomReporterException,
    "Creating New Custom Reporter templates directory...",
    &platform::FileStemOf,
    "Reading template: ",
    "Failed to read template: ",
    "Migrating template: ",
    "Failed to write template: ",
};

constexpr ReportFolderKind kCustomUserReports{
    &MigrationHelper::OldCustomUserReportsExist,
    &MigrationHelper::OldCustomUserReportsDirectory,
    &MigrationHelper::NewCustomUserReportsDirectory,
    &MigrationResult::CustomUserReportsFound,
    &MigrationResult::CustomUserReportsException,
    "Creating New Custom User Reports directory...",
    &platform::FileNameOf,
    "Reading report: ",
    "Failed to read report: ",
    "Migrating report: ",
    "Failed to write report: ",
};

std::string ProgressLineOf(std::string_view prefix, std::string_view name) {
  std::string line(prefix);
  line.append(name).append("...");
  return line;
}

// The copy of one source in the version 5 folder, under the source's whole name.
struct TargetOf {
  const std::string& folder;
  const std::string& source;
  std::string operator()() const {
    return platform::JoinPath(folder, platform::FileNameOf(source));
  }
};

// Every file directly inside the version 4 folder, one at a time: its bytes are held only
// from its read until its write has completed. The first file that fails stops the kind.
// The progress lines stand before the guards.
Task<MigrationTaskStatus> MigrateReportFolder(MigrationResult& result,
                                              const ReportFolderKind& kind) {
  // Looked at again: the folder may have been emptied since the run found it.
  if (!kind.is_present()) {
    result.*kind.found = false;
    co_return MigrationTaskStatus::NothingToMigrate;
  }
  const std::string new_folder = kind.new_folder();
  migration_steps::EnsureTargetFolder(new_folder, kind.creation_line);

  const std::vector<std::string> sources = platform::ListFiles(kind.old_folder());
  for (const std::string& source : sources) {
    const std::string shown = kind.shown_name(source);
    platform::ByteBuffer bytes;
    if (const std::exception_ptr error = co_await GuardedRead(
            ProgressLineOf(kind.reading_prefix, shown), ProgressLine::BeforeGuard, source, bytes)) {
      co_return RecordFailure(result.*kind.error, error, kind.read_failure_prefix);
    }
    if (const std::exception_ptr error =
            co_await GuardedWrite(ProgressLineOf(kind.migrating_prefix, shown),
                                  ProgressLine::BeforeGuard, TargetOf{new_folder, source}, bytes)) {
      co_return RecordFailure(result.*kind.error, error, kind.write_failure_prefix);
    }
  }
  co_return MigrationTaskStatus::Succeeded;
}

}  // namespace

Task<MigrationTaskStatus> MigrationHelper::MigrateOldCustomReporterTemplates(
    MigrationResult& result) {
  return MigrateReportFolder(result, kCustomReporterTemplates);
}

Task<MigrationTaskStatus> MigrationHelper::MigrateOldCustomUserReports(MigrationResult& result) {
  return MigrateReportFolder(result, kCustomUserReports);
}

}  // namespace ostrelle
