#include "engine/migration_helper.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "platform/path.h"

namespace ostrelle::engine {

namespace {

using platform::JoinPath;

struct Locations {
  std::string OldBaseDirectory;
  std::string OldVoxaTemplates;
  std::string OldCustomReporterTemplatesDirectory;
  std::string OldCustomUserReportsDirectory;
  std::string NewBaseDirectory;
};

Locations ComputeLocations() {
  Locations l;
  const std::string program_files_x86 = platform::ProgramFilesX86Folder();
  // Set before the three paths below, which are built on it.
  l.OldBaseDirectory = JoinPath(program_files_x86, "Merrigal Software", "Vellanto Suite");
  l.OldVoxaTemplates = JoinPath(l.OldBaseDirectory, "VOXA", "Data", "Templates.xml");
  l.OldCustomReporterTemplatesDirectory =
      JoinPath(l.OldBaseDirectory, "Reports", "CustomReportFormats");
  l.OldCustomUserReportsDirectory = JoinPath(l.OldBaseDirectory, "Reports", "Custom");
  const std::string program_files = platform::ProgramFilesFolder();
  l.NewBaseDirectory = JoinPath(program_files, "KEVO", "Vellanto5");
  return l;
}

// Computed once, at first use; a function-local static is safe when two threads ask at once.
const Locations& StoredLocations() {
  static const Locations locations = ComputeLocations();
  return locations;
}

// The existence test comes first, so a missing folder gives false without being listed. An empty
// folder gives false as well.
bool HoldsFiles(const std::string& folder) {
  return platform::DirectoryExists(folder) && !platform::ListFiles(folder).empty();
}

}  // namespace

const std::string& MigrationHelper::OldBaseDirectory() {
  return StoredLocations().OldBaseDirectory;
}
const std::string& MigrationHelper::OldVoxaTemplates() {
  return StoredLocations().OldVoxaTemplates;
}
const std::string& MigrationHelper::OldCustomReporterTemplatesDirectory() {
  return StoredLocations().OldCustomReporterTemplatesDirectory;
}
const std::string& MigrationHelper::OldCustomUserReportsDirectory() {
  return StoredLocations().OldCustomUserReportsDirectory;
}
const std::string& MigrationHelper::NewBaseDirectory() {
  return StoredLocations().NewBaseDirectory;
}

// Returned by value, because these paths are not part of the stored set. The parts below the base
// are the same as for version 4.
std::string MigrationHelper::NewVoxaTemplates() {
  return JoinPath(NewBaseDirectory(), "VOXA", "Data", "Templates.xml");
}
std::string MigrationHelper::NewCustomReporterTemplatesDirectory() {
  return JoinPath(NewBaseDirectory(), "Reports", "CustomReportFormats");
}
std::string MigrationHelper::NewCustomUserReportsDirectory() {
  return JoinPath(NewBaseDirectory(), "Reports", "Custom");
}

bool MigrationHelper::OldVoxaTemplatesExist() { return platform::FileExists(OldVoxaTemplates()); }
bool MigrationHelper::OldCustomReporterTemplatesExist() {
  return HoldsFiles(OldCustomReporterTemplatesDirectory());
}
bool MigrationHelper::OldCustomUserReportsExist() {
  return HoldsFiles(OldCustomUserReportsDirectory());
}

bool MigrationHelper::NeedsMigration() {
  if (!platform::DirectoryExists(OldBaseDirectory())) return false;
  if (OldVoxaTemplatesExist()) return true;
  if (OldCustomReporterTemplatesExist()) return true;
  return OldCustomUserReportsExist();
}

}  // namespace ostrelle::engine
