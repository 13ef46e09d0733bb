#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/migration_helper.h"
#include "engine/migration_steps.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace ostrelle::engine {

namespace {

using migration_steps::GuardedRead;
using migration_steps::GuardedWrite;
using migration_steps::ProgressLine;
using migration_steps::RecordFailure;

// What sets the two report folder migrations apart; their steps are the same.
struct ReportFolderKind {
  bool (*IsPresent)();
  const std::string& (*OldFolder)();
  std::string (*NewFolder)();
  bool MigrationResult::*Found;
  std::exception_ptr MigrationResult::*Error;
  std::string_view CreationLine;
  // How a file is named in the lines; the copy always keeps the whole name.
  std::string (*ShownName)(std::string_view path);
  std::string_view ReadingPrefix;
  std::string_view ReadFailurePrefix;
  std::string_view MigratingPrefix;
  std::string_view WriteFailurePrefix;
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
  const std::string& Folder;
  const std::string& Source;
  const CopiedNames& Copied;
  std::string operator()() const {
    const std::string name = platform::FileNameOf(Source);
    if (!platform::IsPlainFileName(name)) {
      throw std::runtime_error("'" + Source + "' cannot be copied: '" + name +
                               "' is not a name that a file in '" + Folder + "' can have.");
    }
    if (const std::string* earlier = Copied.Find(name)) {
      throw std::runtime_error("'" + Source +
                               "' cannot be copied: its name differs from that of '" + *earlier +
                               "' only in case, so its copy in '" + Folder +
                               "' would replace the one made of that file.");
    }
    return platform::JoinPath(Folder, name);
  }
};

// Every file directly inside the version 4 folder, one at a time: its bytes are held only
// from its read until its write has completed. The first file that fails stops the kind.
// The progress lines stand before the guards.
Task<MigrationTaskStatus> MigrateReportFolder(MigrationResult& result,
                                              const ReportFolderKind& kind) {
  // Looked at again: the folder may have been emptied since the run found it.
  if (!kind.IsPresent()) {
    result.*kind.Found = false;
    co_return MigrationTaskStatus::NothingToMigrate;
  }
  const std::string new_folder = kind.NewFolder();
  migration_steps::EnsureTargetFolder(new_folder, kind.CreationLine);

  const std::vector<std::string> sources = platform::ListFiles(kind.OldFolder());
  CopiedNames copied;
  for (const std::string& source : sources) {
    const std::string shown = kind.ShownName(source);
    platform::ByteBuffer bytes;
    if (const std::exception_ptr error = co_await GuardedRead(
            ProgressLineOf(kind.ReadingPrefix, shown), ProgressLine::BeforeGuard, source, bytes)) {
      co_return RecordFailure(result.*kind.Error, error, kind.ReadFailurePrefix);
    }
    if (const std::exception_ptr error = co_await GuardedWrite(
            ProgressLineOf(kind.MigratingPrefix, shown), ProgressLine::BeforeGuard,
            TargetOf{new_folder, source, copied}, bytes)) {
      co_return RecordFailure(result.*kind.Error, error, kind.WriteFailurePrefix);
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

}  // namespace ostrelle::engine
