#pragma once

#include <string>

#include "engine/migration_result.h"
#include "engine/migration_status.h"
#include "engine/migration_task_status.h"
#include "platform/task.h"

namespace ostrelle::engine {

// Where version 4 and version 5 of the suite keep the templates file and the two report
// folders, whether anything needs migrating, and the migration itself. The stored locations
// are worked out once, at first use, from the program files folders; when a folder cannot
// be looked up, the locations built on it are relative to the current folder.
class MigrationHelper {
 public:
  MigrationHelper() = delete;

  // The stored locations.
  static const std::string& OldBaseDirectory();
  static const std::string& OldVoxaTemplates();
  static const std::string& OldCustomReporterTemplatesDirectory();
  static const std::string& OldCustomUserReportsDirectory();
  static const std::string& NewBaseDirectory();

  // The version 5 locations, joined anew from NewBaseDirectory at every call.
  static std::string NewVoxaTemplates();
  static std::string NewCustomReporterTemplatesDirectory();
  static std::string NewCustomUserReportsDirectory();

  // Detection looks at the disk afresh at every call. A report folder that exists but cannot
  // be listed raises the listing error.
  static bool OldVoxaTemplatesExist();
  static bool OldCustomReporterTemplatesExist();
  static bool OldCustomUserReportsExist();
  static bool NeedsMigration();

  // The overall outcome from the three kinds' statuses; Failed for no record.
  static MigrationStatus GetMigrationStatus(const MigrationResult* result) noexcept;

  // The whole migration: the templates file, then the custom reporter templates, then the
  // custom user reports, each skipped on request. Progress goes to standard output.
  static Task<MigrationResult> MigrateAsync(bool skipVoxa, bool skipCustomReporter,
                                            bool skipUserReports);

  // The migrations of one kind each; they record their error in the result.
  static Task<MigrationTaskStatus> MigrateOldVoxaTemplates(MigrationResult& result);
  static Task<MigrationTaskStatus> MigrateOldCustomReporterTemplates(MigrationResult& result);
  static Task<MigrationTaskStatus> MigrateOldCustomUserReports(MigrationResult& result);
};

}  // namespace ostrelle::engine
