#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/migration_helper.h"
#include "engine/tests/migration_tree.h"

namespace ostrelle::engine {
namespace {

using testing_support::LineAction;
using testing_support::MigrationTree;
using testing_support::RunOutcome;

// The two report folder kinds, as a run with only that kind present shows them.
struct FolderKind {
  std::string Name;
  std::string OldFolder;
  std::string NewFolder;
  std::vector<std::string> Before;  // the lines up to the kind's first file
  std::string Reading;
  std::string Migrating;
  std::string ReadFailure;
  std::vector<std::string> Failed;  // the lines after a failure line
  bool ShowsStem;
  std::exception_ptr MigrationResult::*Error;
  MigrationTaskStatus MigrationResult::*Status;
};

const FolderKind kReporter{
    "CustomReporterTemplates",
    "{old}\\Reports\\CustomReportFormats",
    "{new}\\Reports\\CustomReportFormats",
    {"Checking for migration requirements...", "Old VOXA templates not found",
     "Old Custom Reporter templates found. Migrating...",
     "Creating New Custom Reporter templates directory..."},
    "Reading template: ",
    "Migrating template: ",
    "Failed to read template: ",
    {"Failed to migrate Custom Reporter templates", "Old Custom User Reports not found"},
    true,
    &MigrationResult::CustomReporterException,
    &MigrationResult::CustomReporterStatus,
};

const FolderKind kUserReports{
    "CustomUserReports",
    "{old}\\Reports\\Custom",
    "{new}\\Reports\\Custom",
    {"Checking for migration requirements...", "Old VOXA templates not found",
     "Old Custom Reporter templates not found", "Old Custom User Reports found. Migrating...",
     "Creating New Custom User Reports directory..."},
    "Reading report: ",
    "Migrating report: ",
    "Failed to read report: ",
    {"Failed to migrate Custom User Reports"},
    false,
    &MigrationResult::CustomUserReportsException,
    &MigrationResult::CustomUserReportsStatus,
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FolderKind& value, std::ostream* out) { *out << value.Name; }

// MigrationTree already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReportFolderTest : public MigrationTree, public testing::WithParamInterface<FolderKind> {};

// Five files, of which the third in the order of the listing cannot be read when its turn
// comes: the first two are copied, the last two are neither announced nor read.
TEST_P(ReportFolderTest, StopsAtTheFirstFileThatCannotBeRead) {
  const FolderKind& kind = GetParam();
  for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
    Put(kind.OldFolder + "\\" + name + ".rpt", std::string(name) + " \r\n bytes");
  }
  const std::vector<std::string> names = ListedNames(kind.OldFolder);
  ASSERT_EQ(names.size(), 5u);
  const auto stem = [](const std::string& name) { return name.substr(0, name.size() - 4); };
  const auto shown = [&](const std::string& name) { return kind.ShowsStem ? stem(name) : name; };

  const RunOutcome outcome =
      Run(false, false, false,
          {{kind.Reading + shown(names[2]) + "...", &MigrationTree::ActMakeUnreadable,
            kind.OldFolder + "\\" + names[2]}});

  std::vector<std::string> lines = kind.Before;
  for (std::size_t i = 0; i < 2; ++i) {
    lines.push_back(kind.Reading + shown(names[i]) + "...");
    lines.push_back(kind.Migrating + shown(names[i]) + "...");
  }
  lines.push_back(kind.Reading + shown(names[2]) + "...");
  lines.push_back(kind.ReadFailure + UnreadableMessage());
  lines.insert(lines.end(), kind.Failed.begin(), kind.Failed.end());
  for (std::string& line : lines) line = Expand(line);
  EXPECT_EQ(outcome.Lines, lines);

  ASSERT_TRUE(outcome.Record) << MessageOf(outcome.Escaped);
  EXPECT_EQ((*outcome.Record).*kind.Status, MigrationTaskStatus::Failed);
  EXPECT_EQ(MessageOf((*outcome.Record).*kind.Error), UnreadableMessage());
  EXPECT_EQ(outcome.Record->Status, MigrationStatus::PartiallySucceeded);
  const std::string new_folder = kind.NewFolder + "\\";
  EXPECT_EQ(NewTree(), (std::map<std::string, std::string>{
                           {new_folder + names[0], stem(names[0]) + " \r\n bytes"},
                           {new_folder + names[1], stem(names[1]) + " \r\n bytes"},
                       }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportFolderTest, testing::Values(kReporter, kUserReports),
                         [](const testing::TestParamInfo<FolderKind>& info) {
                           return info.param.Name;
                         });

// The custom reporter kind names a file by its stem, the custom user reports kind by its
// whole name; both copy it under its whole name.
TEST_F(MigrationTree, ReportKindsNameFilesByStemOrWholeName) {
  const std::map<std::string, std::string> stems = {
      {"Weights.rpt", "Weights"},
      {"Weights.xml", "Weights"},
      {".rpt", ""},
      {"Weights.2023.rpt", "Weights.2023"},
  };
  std::map<std::string, std::string> copies;
  for (const auto& [name, stem] : stems) {
    Put("{old}\\Reports\\CustomReportFormats\\" + name, "template " + name);
    Put("{old}\\Reports\\Custom\\" + name, "report " + name);
    copies["{new}\\Reports\\CustomReportFormats\\" + name] = "template " + name;
    copies["{new}\\Reports\\Custom\\" + name] = "report " + name;
  }
  MakeFolder("{new}\\Reports\\CustomReportFormats");
  MakeFolder("{new}\\Reports\\Custom");

  const RunOutcome outcome = Run(false, false, false);

  std::vector<std::string> lines = {"Checking for migration requirements...",
                                    "Old VOXA templates not found",
                                    "Old Custom Reporter templates found. Migrating..."};
  for (const std::string& name : ListedNames("{old}\\Reports\\CustomReportFormats")) {
    lines.push_back("Reading template: " + stems.at(name) + "...");
    lines.push_back("Migrating template: " + stems.at(name) + "...");
  }
  lines.push_back("Custom Reporter templates migrated successfully");
  lines.push_back("Old Custom User Reports found. Migrating...");
  for (const std::string& name : ListedNames("{old}\\Reports\\Custom")) {
    lines.push_back("Reading report: " + name + "...");
    lines.push_back("Migrating report: " + name + "...");
  }
  lines.push_back("Custom User Reports migrated successfully");
  EXPECT_EQ(outcome.Lines, lines);
  ASSERT_TRUE(outcome.Record) << MessageOf(outcome.Escaped);
  EXPECT_EQ(outcome.Record->Status, MigrationStatus::Succeeded);
  EXPECT_EQ(NewTree(), copies);
}

// A failure line that cannot be written ends the kind with the console's error, and the
// error of the step stays recorded.
TEST_F(MigrationTree, AFailureLineThatCannotBeWrittenKeepsTheStepsError) {
  Put("{old}\\VOXA\\Data\\Templates.xml", "templates");
  MigrationResult record;
  const RunOutcome outcome =
      Observe({{"Reading Old VOXA templates...", &MigrationTree::ActFailConsole, ""},
               {"Failed to read Old VOXA templates: The device is not ready.",
                &MigrationTree::ActFailConsole, ""}},
              [&] { SyncWait(MigrationHelper::MigrateOldVoxaTemplates(record)); });
  EXPECT_EQ(outcome.Lines, std::vector<std::string>{"Creating New VOXA templates directory..."});
  ASSERT_TRUE(outcome.Escaped);
  ASSERT_TRUE(record.VoxaException);
  EXPECT_NE(record.VoxaException, outcome.Escaped);
  EXPECT_EQ(MessageOf(record.VoxaException), MigrationTree::kConsoleFailure);
  EXPECT_EQ(NewTree(), (std::map<std::string, std::string>{}));
}

TEST_F(MigrationTree, AReportFailureLineThatCannotBeWrittenKeepsTheReadError) {
  Put("{old}\\Reports\\Custom\\Stock.rpt", "stock");
  MigrationResult record;
  const RunOutcome outcome =
      Observe({{"Reading report: Stock.rpt...", &MigrationTree::ActMakeUnreadable,
                "{old}\\Reports\\Custom\\Stock.rpt"},
               {"Failed to read report: {unreadable}", &MigrationTree::ActFailConsole, ""}},
              [&] { SyncWait(MigrationHelper::MigrateOldCustomUserReports(record)); });
  EXPECT_EQ(outcome.Lines,
            (std::vector<std::string>{"Creating New Custom User Reports directory...",
                                      "Reading report: Stock.rpt..."}));
  ASSERT_TRUE(outcome.Escaped);
  EXPECT_EQ(MessageOf(outcome.Escaped), MigrationTree::kConsoleFailure);
  EXPECT_EQ(MessageOf(record.CustomUserReportsException), UnreadableMessage());
}

// Called on its own, a kind whose material is gone says nothing and clears its found flag.
TEST_F(MigrationTree, KindsWithoutMaterialClearTheirFoundFlagSilently) {
  MigrationResult record;
  record.VoxaFound = record.CustomReporterFound = record.CustomUserReportsFound = true;
  MakeFolder("{old}\\Reports\\Custom\\Sub");
  const RunOutcome outcome = Observe({}, [&] {
    EXPECT_EQ(SyncWait(MigrationHelper::MigrateOldVoxaTemplates(record)),
              MigrationTaskStatus::NothingToMigrate);
    EXPECT_EQ(SyncWait(MigrationHelper::MigrateOldCustomReporterTemplates(record)),
              MigrationTaskStatus::NothingToMigrate);
    EXPECT_EQ(SyncWait(MigrationHelper::MigrateOldCustomUserReports(record)),
              MigrationTaskStatus::NothingToMigrate);
  });
  EXPECT_EQ(outcome.Output, "");
  EXPECT_FALSE(record.VoxaFound);
  EXPECT_FALSE(record.CustomReporterFound);
  EXPECT_FALSE(record.CustomUserReportsFound);
  EXPECT_FALSE(outcome.Escaped);
  EXPECT_EQ(NewTree(), (std::map<std::string, std::string>{}));
}

}  // namespace
}  // namespace ostrelle::engine
