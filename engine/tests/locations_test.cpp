#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/migration_helper.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "tests/support/file_test_support.h"
#include "tests/support/on_windows.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::engine {
namespace {

namespace fs = std::filesystem;
using platform::JoinPath;
using testing_support::Disk;
using testing_support::OnWindows;

// Where the stored locations point: below the program files folders on Windows, and
// relative to the current folder where no known folder can be looked up.
std::string Below(const std::string& windows_folder, const std::string& rest) {
  return OnWindows() ? windows_folder + "\\" + rest : rest;
}

TEST(Locations, AreJoinedFromTheProgramFilesFolders) {
  const std::string old_base =
      Below("C:\\Program Files (x86)", "Merrigal Software\\Vellanto Suite");
  const std::string new_base = Below("C:\\Program Files", "KEVO\\Vellanto5");
  EXPECT_EQ(MigrationHelper::OldBaseDirectory(), old_base);
  EXPECT_EQ(MigrationHelper::OldVoxaTemplates(), old_base + "\\VOXA\\Data\\Templates.xml");
  EXPECT_EQ(MigrationHelper::OldCustomReporterTemplatesDirectory(),
            old_base + "\\Reports\\CustomReportFormats");
  EXPECT_EQ(MigrationHelper::OldCustomUserReportsDirectory(), old_base + "\\Reports\\Custom");
  EXPECT_EQ(MigrationHelper::NewBaseDirectory(), new_base);
  EXPECT_EQ(MigrationHelper::NewVoxaTemplates(), new_base + "\\VOXA\\Data\\Templates.xml");
  EXPECT_EQ(MigrationHelper::NewCustomReporterTemplatesDirectory(),
            new_base + "\\Reports\\CustomReportFormats");
  EXPECT_EQ(MigrationHelper::NewCustomUserReportsDirectory(), new_base + "\\Reports\\Custom");
}

// A version 4 tree laid out where the stored locations point.
class DetectionTest : public testing_support::StoredLocationsTest {
 protected:
  static const std::string& Base() { return MigrationHelper::OldBaseDirectory(); }
  static const std::string& Templates() { return MigrationHelper::OldVoxaTemplates(); }
  static const std::string& Reporter() {
    return MigrationHelper::OldCustomReporterTemplatesDirectory();
  }
  static const std::string& UserReports() {
    return MigrationHelper::OldCustomUserReportsDirectory();
  }
};

// The stored strings are worked out once. Where they are relative, what they name follows the
// current folder; where they are absolute, it stays where it was.
TEST_F(DetectionTest, TheStoredLocationsStayAsTheyWereWhenTheCurrentFolderChanges) {
  const std::string stored[] = {Base(), Templates(), Reporter(), UserReports(),
                                MigrationHelper::NewBaseDirectory()};
  Put(Templates());
  ASSERT_TRUE(MigrationHelper::NeedsMigration());
  testing_support::ScratchFolder elsewhere;
  testing_support::ScopedCurrentFolder here(elsewhere.Path());
  EXPECT_EQ(MigrationHelper::OldBaseDirectory(), stored[0]);
  EXPECT_EQ(MigrationHelper::OldVoxaTemplates(), stored[1]);
  EXPECT_EQ(MigrationHelper::OldCustomReporterTemplatesDirectory(), stored[2]);
  EXPECT_EQ(MigrationHelper::OldCustomUserReportsDirectory(), stored[3]);
  EXPECT_EQ(MigrationHelper::NewBaseDirectory(), stored[4]);
  EXPECT_EQ(MigrationHelper::NeedsMigration(), OnWindows());
}

TEST_F(DetectionTest, NothingIsFoundWithoutTheBaseFolder) {
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
  EXPECT_FALSE(MigrationHelper::OldCustomReporterTemplatesExist());
  EXPECT_FALSE(MigrationHelper::OldCustomUserReportsExist());
  // A file in place of the base folder is no base folder.
  Put(Base());
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
}

TEST_F(DetectionTest, ABaseFolderWithoutMaterialNeedsNoMigration) {
  MakeFolder(Base());
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
  MakeFolder(Reporter());
  MakeFolder(UserReports());
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
  // Folders alone, with or without files inside them, do not count, nor does a folder
  // named like the templates file.
  MakeFolder(JoinPath(Reporter(), "sub"));
  Put(JoinPath(Reporter(), "sub", "inside.rpt"));
  MakeFolder(JoinPath(UserReports(), "empty sub"));
  MakeFolder(Templates());
  EXPECT_FALSE(MigrationHelper::OldCustomReporterTemplatesExist());
  EXPECT_FALSE(MigrationHelper::OldCustomUserReportsExist());
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
}

TEST_F(DetectionTest, ReportFoldersAsFilesDoNotCount) {
  MakeFolder(JoinPath(Base(), "Reports"));
  Put(Reporter());
  Put(UserReports());
  EXPECT_FALSE(MigrationHelper::OldCustomReporterTemplatesExist());
  EXPECT_FALSE(MigrationHelper::OldCustomUserReportsExist());
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
}

TEST_F(DetectionTest, AnEmptyTemplatesFileIsMaterial) {
  Put(Templates(), "");
  EXPECT_TRUE(MigrationHelper::NeedsMigration());
  EXPECT_FALSE(MigrationHelper::OldCustomReporterTemplatesExist());
}

TEST_F(DetectionTest, OneEmptyOrHiddenFileMakesAReportFolderPresent) {
  Put(JoinPath(Reporter(), "empty.rpt"), "");
  EXPECT_TRUE(MigrationHelper::OldCustomReporterTemplatesExist());
  EXPECT_FALSE(MigrationHelper::OldCustomUserReportsExist());
  EXPECT_TRUE(MigrationHelper::NeedsMigration());

  fs::remove(Disk(JoinPath(Reporter(), "empty.rpt")));
  EXPECT_FALSE(MigrationHelper::NeedsMigration());
  const std::string hidden = JoinPath(UserReports(), ".hidden.rpt");
  Put(hidden);
  testing_support::MarkHiddenAndSystem(Disk(hidden));
  EXPECT_TRUE(MigrationHelper::OldCustomUserReportsExist());
  EXPECT_TRUE(MigrationHelper::NeedsMigration());
}

TEST_F(DetectionTest, EveryCallLooksAtTheDiskAfresh) {
  MakeFolder(UserReports());
  EXPECT_FALSE(MigrationHelper::OldCustomUserReportsExist());
  Put(JoinPath(UserReports(), "new.rpt"));
  EXPECT_TRUE(MigrationHelper::OldCustomUserReportsExist());
  EXPECT_TRUE(MigrationHelper::NeedsMigration());
}

// A report folder that exists but cannot be listed.
class UnlistableReporterFolder {
 public:
  explicit UnlistableReporterFolder(const fs::path& folder) : folder_(folder) {
    fs::permissions(folder_, fs::perms::none);
  }
  ~UnlistableReporterFolder() { fs::permissions(folder_, fs::perms::owner_all); }
  UnlistableReporterFolder(const UnlistableReporterFolder&) = delete;
  UnlistableReporterFolder& operator=(const UnlistableReporterFolder&) = delete;

 private:
  fs::path folder_;
};

std::string Outcome(bool (*detection)()) {
  try {
    return detection() ? "true" : "false";
  } catch (const platform::SystemError& e) {
    return e.what();
  }
}

// What NeedsMigration and then the custom reporter presence give while the custom reporter
// folder cannot be listed, seen from a process whose rights the folder's permissions really
// limit. Skips the test where that cannot be seen.
class UnlistableDetectionTest : public DetectionTest {
 protected:
  void OutcomesWhileTheReporterFolderIsUnlistable(std::string& outcomes) {
    // The tree must be open to the unprivileged child up to the folder that is not.
    for (fs::path p = Disk(Reporter()); p != Scratch().Path() && p.has_relative_path();
         p = p.parent_path()) {
      fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    }
    UnlistableReporterFolder unlistable(Disk(Reporter()));
    const std::optional<std::string> seen = testing_support::RunWithoutPrivileges([] {
      if (!platform::DirectoryExists(MigrationHelper::OldBaseDirectory())) return std::string();
      return Outcome(&MigrationHelper::NeedsMigration) + " | " +
             Outcome(&MigrationHelper::OldCustomReporterTemplatesExist);
    });
    if (!seen) GTEST_SKIP() << "no process without privileges can be started here";
    if (seen->empty()) GTEST_SKIP() << "the scratch folder is closed to unprivileged users";
    outcomes = *seen;
  }

  static std::string Denied() {
    return "Access to the path '" + testing_support::ShownPath(Reporter()) + "' is denied.";
  }
};

TEST_F(UnlistableDetectionTest, TheTemplatesFileSettlesItBeforeAnyListing) {
  Put(Templates());
  Put(JoinPath(Reporter(), "a.rpt"));
  std::string outcomes;
  OutcomesWhileTheReporterFolderIsUnlistable(outcomes);
  if (IsSkipped()) return;
  EXPECT_EQ(outcomes, "true | " + Denied());
}

TEST_F(UnlistableDetectionTest, AListingErrorPassesOutOfNeedsMigration) {
  Put(JoinPath(Reporter(), "a.rpt"));
  Put(JoinPath(UserReports(), "b.rpt"));
  std::string outcomes;
  OutcomesWhileTheReporterFolderIsUnlistable(outcomes);
  if (IsSkipped()) return;
  EXPECT_EQ(outcomes, Denied() + " | " + Denied());
}

}  // namespace
}  // namespace ostrelle::engine
