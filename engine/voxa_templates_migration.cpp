#include "engine/migration_helper.h"
#include "engine/migration_steps.h"
#include "platform/path.h"

namespace ostrelle::engine {

using migration_steps::GuardedRead;
using migration_steps::GuardedWrite;
using migration_steps::ProgressLine;
using migration_steps::RecordFailure;

// The one kind that copies a single file. Its progress lines belong to its guarded steps.
Task<MigrationTaskStatus> MigrationHelper::MigrateOldVoxaTemplates(MigrationResult& result) {
  // Looked at again: the file may have gone since the run found it.
  if (!OldVoxaTemplatesExist()) {
    result.VoxaFound = false;
    co_return MigrationTaskStatus::NothingToMigrate;
  }
  migration_steps::EnsureTargetFolder(platform::ParentDirectoryOf(NewVoxaTemplates()).value(),
                                      "Creating New VOXA templates directory...");

  platform::ByteBuffer bytes;
  if (const std::exception_ptr error = co_await GuardedRead(
          "Reading Old VOXA templates...", ProgressLine::InsideGuard, OldVoxaTemplates(), bytes)) {
    co_return RecordFailure(result.VoxaException, error, "Failed to read Old VOXA templates: ");
  }
  if (const std::exception_ptr error =
          co_await GuardedWrite("Writing New VOXA templates...", ProgressLine::InsideGuard,
                                &MigrationHelper::NewVoxaTemplates, bytes)) {
    co_return RecordFailure(result.VoxaException, error, "Failed to write New VOXA templates: ");
  }
  co_return MigrationTaskStatus::Succeeded;
}

}  // namespace ostrelle::engine
