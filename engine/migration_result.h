#pragma once

#include <exception>
#include <string>

#include "engine/migration_status.h"
#include "engine/migration_task_status.h"

namespace ostrelle::engine {

// The record of one migration run: for each kind whether its material was found, how it
// ended and the error that made it fail; for the run its overall outcome. A new record is
// all zero: no errors, every status Succeeded, nothing found.
class MigrationResult {
 public:
  std::exception_ptr VoxaException;
  std::exception_ptr CustomReporterException;
  std::exception_ptr CustomUserReportsException;
  MigrationStatus Status = MigrationStatus::Succeeded;
  MigrationTaskStatus VoxaStatus = MigrationTaskStatus::Succeeded;
  MigrationTaskStatus CustomReporterStatus = MigrationTaskStatus::Succeeded;
  MigrationTaskStatus CustomUserReportsStatus = MigrationTaskStatus::Succeeded;
  bool VoxaFound = false;
  bool CustomReporterFound = false;
  bool CustomUserReportsFound = false;

  // The summary: "Migration " and the overall outcome, then for each kind that was found its
  // outcome and, when it failed, the error's message. Every line ends in CR LF.
  std::string ToString() const;
};

// The message text of a caught error, as users see it.
std::string MessageOf(const std::exception_ptr& error);

}  // namespace ostrelle::engine
