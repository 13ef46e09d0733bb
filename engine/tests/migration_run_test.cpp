#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/migration_helper.h"
#include "engine/tests/migration_tree.h"

namespace ostrelle::engine {
namespace {

using namespace std::string_literals;
using testing_support::LineAction;
using testing_support::MigrationTree;
using testing_support::RunOutcome;
using S = MigrationTaskStatus;

// The three kinds in the order of the run: the templates file, the custom reporter
// templates, the custom user reports.
struct Record {
  std::array<bool, 3> found;
  std::array<MigrationTaskStatus, 3> status;
  std::array<std::string, 3> errors;  // messages; empty for none
  MigrationStatus overall;
};

struct Scenario {
  std::string name = {};
  std::map<std::string, std::string> files = {};  // laid out before the run
  std::vector<std::string> folders = {};          // empty folders laid out before the run
  std::vector<std::string> read_only = {};
  std::vector<std::string> hidden = {};
  std::array<bool, 3> skips{};
  std::vector<LineAction> actions = {};
  std::vector<std::string> lines = {};
  std::optional<Record> record = {};  // none: the run ends with an error
  std::string escape = {};            // that error's message; empty for any
  std::map<std::string, std::string> new_tree = {};
  bool sources_change = false;
  std::string summary = {};  // checked when given
};

const std::string kVoxaBytes = "<?xml version=\"1.0\"?>\r\n<t>\0\xff</t> not closed\n"s;
const std::string kWeightsBytes = "RPT\0\x01\x02 weights\r\n"s;
const std::string kStockBytes = "stock list\n\n\r"s;

const std::string kOldVoxa = "{old}\\VOXA\\Data\\Templates.xml";
const std::string kNewVoxa = "{new}\\VOXA\\Data\\Templates.xml";
const std::string kOldWeights = "{old}\\Reports\\CustomReportFormats\\Weights.rpt";
const std::string kNewWeights = "{new}\\Reports\\CustomReportFormats\\Weights.rpt";
const std::string kOldStock = "{old}\\Reports\\Custom\\Stock List.rpt";
const std::string kNewStock = "{new}\\Reports\\Custom\\Stock List.rpt";

const std::map<std::string, std::string> kAllThreeSources = {
    {kOldVoxa, kVoxaBytes}, {kOldWeights, kWeightsBytes}, {kOldStock, kStockBytes}};
const std::map<std::string, std::string> kAllThreeCopies = {
    {kNewVoxa, kVoxaBytes}, {kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}};

const std::string kChecking = "Checking for migration requirements...";
const std::vector<std::string> kVoxaIntoNewFolder = {
    "Old VOXA templates found. Migrating...", "Creating New VOXA templates directory...",
    "Reading Old VOXA templates...",          "Writing New VOXA templates...",
    "VOXA templates migrated successfully",
};
const std::vector<std::string> kWeightsIntoNewFolder = {
    "Old Custom Reporter templates found. Migrating...",
    "Creating New Custom Reporter templates directory...",
    "Reading template: Weights...",
    "Migrating template: Weights...",
    "Custom Reporter templates migrated successfully",
};
const std::vector<std::string> kStockIntoNewFolder = {
    "Old Custom User Reports found. Migrating...", "Creating New Custom User Reports directory...",
    "Reading report: Stock List.rpt...",           "Migrating report: Stock List.rpt...",
    "Custom User Reports migrated successfully",
};

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& block : blocks) {
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

const Record kNothingFound{{false, false, false},
                           {S::Succeeded, S::Succeeded, S::Succeeded},
                           {},
                           MigrationStatus::Succeeded};
const Record kAllCopied{
    {true, true, true}, {S::Succeeded, S::Succeeded, S::Succeeded}, {}, MigrationStatus::Succeeded};

std::vector<Scenario> Scenarios() {
  return {
      {
          .name = "NothingToMigrate",
          .lines = {kChecking},
          .record = kNothingFound,
      },
      {
          .name = "NothingToMigrateWhateverIsSkipped",
          .skips = {true, true, true},
          .lines = {kChecking},
          .record = kNothingFound,
      },
      {
          .name = "ReportFoldersWithOnlySubfoldersHoldNothing",
          .files = {{"{old}\\Reports\\CustomReportFormats\\Archive\\Old.rpt", "old"}},
          .folders = {"{old}\\Reports\\Custom\\Empty", "{old}\\VOXA\\Data"},
          .lines = {kChecking},
          .record = kNothingFound,
      },
      {
          .name = "AllThreeCopiedIntoNewFolders",
          .files = kAllThreeSources,
          .lines =
              Lines({{kChecking}, kVoxaIntoNewFolder, kWeightsIntoNewFolder, kStockIntoNewFolder}),
          .record = kAllCopied,
          .new_tree = kAllThreeCopies,
          .summary = "Migration succeeded\r\n"
                     "VOXA Migration succeeded\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .name = "ExistingTargetsReplacedAndOtherFilesLeftAlone",
          .files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewVoxa, "older and longer version 5 templates"},
                    {"{new}\\VOXA\\Data\\Templates.bak", "kept"},
                    {kNewWeights, "old weights"},
                    {"{new}\\Reports\\CustomReportFormats\\Weights.rpx", "kept too"},
                    {"{new}\\Reports\\Custom\\Own.rpt", "own"}},
          .lines =
              {kChecking, "Old VOXA templates found. Migrating...", "Reading Old VOXA templates...",
               "Writing New VOXA templates...", "VOXA templates migrated successfully",
               "Old Custom Reporter templates found. Migrating...", "Reading template: Weights...",
               "Migrating template: Weights...", "Custom Reporter templates migrated successfully",
               "Old Custom User Reports found. Migrating...", "Reading report: Stock List.rpt...",
               "Migrating report: Stock List.rpt...", "Custom User Reports migrated successfully"},
          .record = kAllCopied,
          .new_tree = {{kNewVoxa, kVoxaBytes},
                       {"{new}\\VOXA\\Data\\Templates.bak", "kept"},
                       {kNewWeights, kWeightsBytes},
                       {"{new}\\Reports\\CustomReportFormats\\Weights.rpx", "kept too"},
                       {"{new}\\Reports\\Custom\\Own.rpt", "own"},
                       {kNewStock, kStockBytes}},
      },
      {
          .name = "EmptyHiddenAndReadOnlySourcesCopied",
          .files = {{kOldVoxa, ""},
                    {"{old}\\Reports\\CustomReportFormats\\.Hidden.rpt", "hidden"},
                    {"{old}\\Reports\\Custom\\Locked.rpt", "locked"}},
          .read_only = {"{old}\\Reports\\Custom\\Locked.rpt", kOldVoxa},
          .hidden = {"{old}\\Reports\\CustomReportFormats\\.Hidden.rpt"},
          .lines = Lines(
              {{kChecking},
               kVoxaIntoNewFolder,
               {"Old Custom Reporter templates found. Migrating...",
                "Creating New Custom Reporter templates directory...",
                "Reading template: .Hidden...", "Migrating template: .Hidden...",
                "Custom Reporter templates migrated successfully",
                "Old Custom User Reports found. Migrating...",
                "Creating New Custom User Reports directory...", "Reading report: Locked.rpt...",
                "Migrating report: Locked.rpt...", "Custom User Reports migrated successfully"}}),
          .record = kAllCopied,
          .new_tree = {{kNewVoxa, ""},
                       {"{new}\\Reports\\CustomReportFormats\\.Hidden.rpt", "hidden"},
                       {"{new}\\Reports\\Custom\\Locked.rpt", "locked"}},
      },
      {
          .name = "AllSkipped",
          .files = kAllThreeSources,
          .skips = {true, true, true},
          .lines = {kChecking, "Old VOXA templates were found but we are skipping...",
                    "Old Custom Reporter templates were found but we are skipping...",
                    "Old Custom User Reports were found but we are skipping..."},
          .record = Record{{true, true, true},
                           {S::Skipped, S::Skipped, S::Skipped},
                           {},
                           MigrationStatus::Skipped},
      },
      {
          .name = "SkipsForAbsentKindsChangeNothing",
          .files = {{kOldVoxa, kVoxaBytes}},
          .skips = {true, true, true},
          .lines = {kChecking, "Old VOXA templates were found but we are skipping...",
                    "Old Custom Reporter templates not found", "Old Custom User Reports not found"},
          .record = Record{{true, false, false},
                           {S::Skipped, S::NothingToMigrate, S::NothingToMigrate},
                           {},
                           MigrationStatus::Skipped},
      },
      {
          .name = "OneKindSkippedOneAbsentOneCopied",
          .files = {{kOldWeights, kWeightsBytes}, {kOldStock, kStockBytes}},
          .folders = {"{new}\\Reports\\CustomReportFormats"},
          .skips = {true, false, true},
          .lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates found. Migrating...",
                    "Reading template: Weights...", "Migrating template: Weights...",
                    "Custom Reporter templates migrated successfully",
                    "Old Custom User Reports were found but we are skipping..."},
          .record = Record{{false, true, true},
                           {S::NothingToMigrate, S::Succeeded, S::Skipped},
                           {},
                           MigrationStatus::Succeeded},
          .new_tree = {{kNewWeights, kWeightsBytes}},
      },
      {
          .name = "ReportFolderWithOnlySubfoldersIsAbsent",
          .files = {{kOldVoxa, kVoxaBytes},
                    {"{old}\\Reports\\CustomReportFormats\\Archive\\Old.rpt", "old"}},
          .folders = {"{old}\\Reports\\Custom\\Empty"},
          .lines = Lines(
              {{kChecking},
               kVoxaIntoNewFolder,
               {"Old Custom Reporter templates not found", "Old Custom User Reports not found"}}),
          .record = Record{{true, false, false},
                           {S::Succeeded, S::NothingToMigrate, S::NothingToMigrate},
                           {},
                           MigrationStatus::Succeeded},
          .new_tree = {{kNewVoxa, kVoxaBytes}},
      },
      {
          .name = "TemplatesFileUnreadableWhileReportsCopy",
          .files = kAllThreeSources,
          .actions = {{"Reading Old VOXA templates...", &MigrationTree::ActMakeUnreadable,
                       kOldVoxa}},
          .lines =
              Lines({{kChecking, "Old VOXA templates found. Migrating...",
                      "Creating New VOXA templates directory...", "Reading Old VOXA templates...",
                      "Failed to read Old VOXA templates: {unreadable}",
                      "Failed to migrate VOXA templates"},
                     kWeightsIntoNewFolder,
                     kStockIntoNewFolder}),
          .record = Record{{true, true, true},
                           {S::Failed, S::Succeeded, S::Succeeded},
                           {"{unreadable}", "", ""},
                           MigrationStatus::PartiallySucceeded},
          .new_tree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
          .sources_change = true,
          .summary = "Migration partially succeeded\r\n"
                     "VOXA Migration failed\r\n"
                     "VOXA Migration Exception: {unreadable}\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .name = "ReadOnlyTemplatesTargetKeptWhileReportsCopy",
          .files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewVoxa, "version 5 templates"}},
          .read_only = {kNewVoxa},
          .lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "Reading Old VOXA templates...", "Writing New VOXA templates...",
                           "Failed to write New VOXA templates: Access to the path "
                           "'{full new}\\VOXA\\Data\\Templates.xml' is denied.",
                           "Failed to migrate VOXA templates"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .record = Record{{true, true, true},
                           {S::Failed, S::Succeeded, S::Succeeded},
                           {"Access to the path '{full new}\\VOXA\\Data\\Templates.xml' is denied.",
                            "", ""},
                           MigrationStatus::PartiallySucceeded},
          .new_tree = {{kNewVoxa, "version 5 templates"},
                       {kNewWeights, kWeightsBytes},
                       {kNewStock, kStockBytes}},
      },
      {
          .name = "ReadOnlyReportTargetFailsItsKindOnly",
          .files = {{kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewWeights, "version 5 weights"}},
          .read_only = {kNewWeights},
          .lines = Lines({{kChecking, "Old VOXA templates not found",
                           "Old Custom Reporter templates found. Migrating...",
                           "Reading template: Weights...", "Migrating template: Weights...",
                           "Failed to write template: Access to the path "
                           "'{full new}\\Reports\\CustomReportFormats\\Weights.rpt' is denied.",
                           "Failed to migrate Custom Reporter templates"},
                          kStockIntoNewFolder}),
          .record = Record{{false, true, true},
                           {S::NothingToMigrate, S::Failed, S::Succeeded},
                           {"",
                            "Access to the path "
                            "'{full new}\\Reports\\CustomReportFormats\\Weights.rpt'"
                            " is denied.",
                            ""},
                           MigrationStatus::PartiallySucceeded},
          .new_tree = {{kNewWeights, "version 5 weights"}, {kNewStock, kStockBytes}},
      },
      {
          .name = "FileWhereTheTemplatesFolderShouldBe",
          .files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{new}\\VOXA\\Data", "a file"}},
          .lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "Creating New VOXA templates directory..."},
          .new_tree = {{"{new}\\VOXA\\Data", "a file"}},
      },
      {
          .name = "FileWhereAReportFolderShouldBe",
          .files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{new}\\Reports", "a file"}},
          .lines = Lines({{kChecking},
                          kVoxaIntoNewFolder,
                          {"Old Custom Reporter templates found. Migrating...",
                           "Creating New Custom Reporter templates directory..."}}),
          .new_tree = {{kNewVoxa, kVoxaBytes}, {"{new}\\Reports", "a file"}},
      },
      {
          .name = "TemplatesFileGoneBeforeItsMigrationLooks",
          .files = kAllThreeSources,
          .actions = {{"Old VOXA templates found. Migrating...", &MigrationTree::ActRemove,
                       kOldVoxa}},
          .lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "VOXA templates migration skipped"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .record = Record{{false, true, true},
                           {S::NothingToMigrate, S::Succeeded, S::Succeeded},
                           {},
                           MigrationStatus::Succeeded},
          .new_tree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
          .sources_change = true,
          .summary = "Migration succeeded\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .name = "OnlyMaterialGoneBeforeItsMigrationLooks",
          .files = {{kOldVoxa, kVoxaBytes}},
          .actions = {{"Old VOXA templates found. Migrating...", &MigrationTree::ActRemove,
                       kOldVoxa}},
          .lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "VOXA templates migration skipped", "Old Custom Reporter templates not found",
                    "Old Custom User Reports not found"},
          .record = Record{{false, false, false},
                           {S::NothingToMigrate, S::NothingToMigrate, S::NothingToMigrate},
                           {},
                           MigrationStatus::NothingToMigrate},
          .sources_change = true,
          .summary = "Migration skipped - nothing to migrate\r\n",
      },
      {
          .name = "UserReportsEmptiedBeforeTheirMigrationLooks",
          .files = {{kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{old}\\Reports\\Custom\\Sub\\Inner.rpt", "inner"}},
          .actions = {{"Old Custom User Reports found. Migrating...",
                       &MigrationTree::ActRemoveFilesIn, "{old}\\Reports\\Custom"}},
          .lines = Lines({{kChecking, "Old VOXA templates not found"},
                          kWeightsIntoNewFolder,
                          {"Old Custom User Reports found. Migrating...",
                           "Custom User Reports migration skipped"}}),
          .record = Record{{false, true, false},
                           {S::NothingToMigrate, S::Succeeded, S::NothingToMigrate},
                           {},
                           MigrationStatus::Succeeded},
          .new_tree = {{kNewWeights, kWeightsBytes}},
          .sources_change = true,
          .summary = "Migration succeeded\r\nCustom Reporter Migration succeeded\r\n",
      },
      {
          .name = "ReportsEmptiedBeforeTheListingCopyNothing",
          .files = {{kOldStock, kStockBytes}},
          .actions = {{"Creating New Custom User Reports directory...",
                       &MigrationTree::ActRemoveFilesIn, "{old}\\Reports\\Custom"}},
          .lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates not found",
                    "Old Custom User Reports found. Migrating...",
                    "Creating New Custom User Reports directory...",
                    "Custom User Reports migrated successfully"},
          .record = Record{{false, false, true},
                           {S::NothingToMigrate, S::NothingToMigrate, S::Succeeded},
                           {},
                           MigrationStatus::Succeeded},
          .sources_change = true,
      },
      {
          .name = "ReportFolderGoneBeforeTheListing",
          .files = {{kOldStock, kStockBytes}},
          .actions = {{"Creating New Custom User Reports directory...", &MigrationTree::ActRemove,
                       "{old}\\Reports\\Custom"}},
          .lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates not found",
                    "Old Custom User Reports found. Migrating...",
                    "Creating New Custom User Reports directory..."},
          .escape = "Could not find a part of the path '{full old}\\Reports\\Custom'.",
          .sources_change = true,
      },
      {
          .name = "ConsoleFailingOnTheTemplatesReadLineFailsTheRead",
          .files = kAllThreeSources,
          .folders = {"{new}\\VOXA\\Data"},
          .actions = {{"Reading Old VOXA templates...", &MigrationTree::ActFailConsole, ""}},
          .lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "Failed to read Old VOXA templates: The device is not ready.",
                           "Failed to migrate VOXA templates"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .record = Record{{true, true, true},
                           {S::Failed, S::Succeeded, S::Succeeded},
                           {"The device is not ready.", "", ""},
                           MigrationStatus::PartiallySucceeded},
          .new_tree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
      },
      {
          .name = "ConsoleFailingOnTheTemplatesWriteLineFailsTheWrite",
          .files = {{kOldVoxa, kVoxaBytes}, {kNewVoxa, "version 5 templates"}},
          .actions = {{"Writing New VOXA templates...", &MigrationTree::ActFailConsole, ""}},
          .lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "Reading Old VOXA templates...",
                    "Failed to write New VOXA templates: The device is not ready.",
                    "Failed to migrate VOXA templates", "Old Custom Reporter templates not found",
                    "Old Custom User Reports not found"},
          .record = Record{{true, false, false},
                           {S::Failed, S::NothingToMigrate, S::NothingToMigrate},
                           {"The device is not ready.", "", ""},
                           MigrationStatus::PartiallySucceeded},
          .new_tree = {{kNewVoxa, "version 5 templates"}},
      },
      {
          .name = "ConsoleFailingOnAReportReadLineEndsTheRun",
          .files = kAllThreeSources,
          .actions = {{"Reading template: Weights...", &MigrationTree::ActFailConsole, ""}},
          .lines = Lines({{kChecking},
                          kVoxaIntoNewFolder,
                          {"Old Custom Reporter templates found. Migrating...",
                           "Creating New Custom Reporter templates directory..."}}),
          .escape = "The device is not ready.",
          .new_tree = {{kNewVoxa, kVoxaBytes}},
      },
      {
          .name = "ConsoleFailingOnAnAnnounceLineEndsTheRun",
          .files = kAllThreeSources,
          .actions = {{"Old Custom User Reports found. Migrating...",
                       &MigrationTree::ActFailConsole, ""}},
          .lines = Lines({{kChecking}, kVoxaIntoNewFolder, kWeightsIntoNewFolder}),
          .escape = "The device is not ready.",
          .new_tree = {{kNewVoxa, kVoxaBytes}, {kNewWeights, kWeightsBytes}},
      },
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Scenario& value, std::ostream* out) { *out << value.name; }

class MigrationRunTest : public MigrationTree, public testing::WithParamInterface<Scenario> {};

TEST_P(MigrationRunTest, WritesItsLinesRecordAndFiles) {
  const Scenario& scenario = GetParam();
  for (const std::string& folder : scenario.folders) MakeFolder(folder);
  for (const auto& [path, bytes] : scenario.files) Put(path, bytes);
  for (const std::string& path : scenario.read_only) MakeReadOnly(path);
  for (const std::string& path : scenario.hidden) MarkHidden(path);
  const std::map<std::string, std::string> sources = OldTree();

  const RunOutcome outcome =
      Run(scenario.skips[0], scenario.skips[1], scenario.skips[2], scenario.actions);

  const auto expand = [&](const std::string& text) { return Expand(text, UnreadableMessage()); };
  std::vector<std::string> lines;
  std::string output;
  for (const std::string& line : scenario.lines) {
    lines.push_back(expand(line));
    output += lines.back() + "\r\n";
  }
  EXPECT_EQ(outcome.lines, lines);
  EXPECT_EQ(outcome.output, output);
  EXPECT_EQ(outcome.error_output, "");

  if (scenario.record) {
    ASSERT_FALSE(outcome.escaped) << MessageOf(outcome.escaped);
    ASSERT_TRUE(outcome.record);
    const MigrationResult& record = *outcome.record;
    const Record& want = *scenario.record;
    EXPECT_EQ(record.VoxaFound, want.found[0]);
    EXPECT_EQ(record.CustomReporterFound, want.found[1]);
    EXPECT_EQ(record.CustomUserReportsFound, want.found[2]);
    EXPECT_EQ(record.VoxaStatus, want.status[0]);
    EXPECT_EQ(record.CustomReporterStatus, want.status[1]);
    EXPECT_EQ(record.CustomUserReportsStatus, want.status[2]);
    const std::array<const std::exception_ptr*, 3> errors{
        &record.VoxaException, &record.CustomReporterException, &record.CustomUserReportsException};
    for (std::size_t kind = 0; kind < 3; ++kind) {
      EXPECT_EQ(static_cast<bool>(*errors[kind]), !want.errors[kind].empty()) << "kind " << kind;
      EXPECT_EQ(MessageOf(*errors[kind]), expand(want.errors[kind])) << "kind " << kind;
    }
    EXPECT_EQ(record.Status, want.overall);
    if (!scenario.summary.empty()) {
      EXPECT_EQ(record.ToString(), expand(scenario.summary));
    }
  } else {
    ASSERT_TRUE(outcome.escaped) << "the run ended with a record";
    if (!scenario.escape.empty()) {
      EXPECT_EQ(MessageOf(outcome.escaped), expand(scenario.escape));
    }
    EXPECT_NE(MessageOf(outcome.escaped), "");
  }

  // Exactly the copies and the files that were there: no partial target, no temporary file.
  EXPECT_EQ(NewTree(), scenario.new_tree);
  if (!scenario.sources_change) {
    EXPECT_EQ(OldTree(), sources);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MigrationRunTest, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace ostrelle::engine
