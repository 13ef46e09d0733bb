#include "engine/migration_status.h"

namespace ostrelle::engine {

std::string_view TextOf(MigrationStatus status) noexcept {
  switch (status) {
    case MigrationStatus::Succeeded:
      return "succeeded";
    case MigrationStatus::PartiallySucceeded:
      return "partially succeeded";
    case MigrationStatus::Skipped:
      return "skipped";
    case MigrationStatus::NothingToMigrate:
      return "skipped - nothing to migrate";
    // Leaves the switch for the final return, which also answers for a number outside the
    // enumeration.
    case MigrationStatus::Failed:
      break;
  }
  return "failed";
}

}  // namespace ostrelle::engine
