#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/migration_helper.h"
#include "engine/migration_steps.h"
#include "platform/file_system.h"
#include "platform/path.h"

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

// The names copied into one version 5 folder so far, compared as that folder compares names:
// without regard to case. A version 4 folder on a file system that tells case apart may hold
// two files that would land on one copy.
class CopiedNames {
 public:
  // The source whose copy already has this name, or none.
  const std::string* Find(std::string_view name) const {
    const auto found = sources_.find(platform::FileNameKey(name));
    return found == sources_.end() ? nullptr : &found->second;
  }
  void Add(std::string_view name, const std::string& source) {
    sources_.emplace(platform::FileNameKey(name), source);
  }

 private:
  std::unordered_map<std::string, std::string> sources_;
};

// The copy of one source: the source's whole name inside the version 5 folder, and never a
// file elsewhere, nor one that this call has written already.
struct TargetOf {
  const std::string& folder;
  const std::string& source;
  const CopiedNames& copied;
  std::string operator()() const {
    const std::string name = platform::FileNameOf(source);
    if (!platform::IsPlainFileName(name)) {
      throw std::runtime_error("'" + source + "' cannot be copied: '" + name +
                               "' is not a name that a file in '" + folder + "' can have.");
    }
    if (const std::string* earlier = copied.Find(name)) {
      throw std::runtime_error("'" + source +
                               "' cannot be copied: its name differs from that of '" + *earlier +
                               "' only in case, so its copy in '" + folder +
                               "' would replace the one made of that file.");
    }
    return platform::JoinPath(folder, name);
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
  CopiedNames copied;
  for (const std::string& source : sources) {
    const std::string shown = kind.shown_name(source);
    platform::ByteBuffer bytes;
    if (const std::exception_ptr error = co_await GuardedRead(
            ProgressLineOf(kind.reading_prefix, shown), ProgressLine::BeforeGuard, source, bytes)) {
      co_return RecordFailure(result.*kind.error, error, kind.read_failure_prefix);
    }
    if (const std::exception_ptr error = co_await GuardedWrite(
            ProgressLineOf(kind.migrating_prefix, shown), ProgressLine::BeforeGuard,
            TargetOf{new_folder, source, copied}, bytes)) {
      co_return RecordFailure(result.*kind.error, error, kind.write_failure_prefix);
    }
    copied.Add(platform::FileNameOf(source), source);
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
