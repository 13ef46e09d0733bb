#include "engine/migration_task_status.h"

namespace ostrelle::engine {

std::string_view TextOf(MigrationTaskStatus status) noexcept {
  switch (status) {
    case MigrationTaskStatus::Succeeded:
      return "succeeded";
    case MigrationTaskStatus::NothingToMigrate:
      return "skipped - nothing to migrate";
    case MigrationTaskStatus::Skipped:
      return "skipped";
    case MigrationTaskStatus::Failed:
      break;
  }
  return "failed";
}

}  // namespace ostrelle::engine
