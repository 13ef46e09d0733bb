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
struct WantedRecord {
  std::array<bool, 3> Found;
  std::array<MigrationTaskStatus, 3> Status;
  std::array<std::string, 3> Errors;  // messages; empty for none
  MigrationStatus Overall;
};

struct Scenario {
  std::string Name = {};
  std::map<std::string, std::string> Files = {};  // laid out before the run
  std::vector<std::string> Folders = {};          // empty folders laid out before the run
  std::vector<std::string> ReadOnly = {};
  std::vector<std::string> Hidden = {};
  std::array<bool, 3> Skips{};
  std::vector<LineAction> Actions = {};
  std::vector<std::string> Lines = {};
  std::optional<WantedRecord> Record = {};  // none: the run ends with an error
  std::string Escape = {};                  // that error's message; empty for any
  std::map<std::string, std::string> NewTree = {};
  bool SourcesChange = false;
  std::string Summary = {};  // checked when given
};

// The s suffix is needed: it keeps the length of the literal, while a conversion from a plain
// literal would stop at the embedded zero byte. The zero, the 0xff and the mix of CRLF and LF
// would show a copy that decodes the text as UTF-8 or translates line ends. The content is not
// well-formed XML either, so the copy succeeds only if nothing insists on parsing it.
const std::string kVoxaBytes = "<?xml version=\"1.0\"?>\r\n<t>\0\xff</t> not closed\n"s;
const std::string kWeightsBytes = "RPT\0\x01\x02 weights\r\n"s;
const std::string kStockBytes = "stock list\n\n\r"s;

const std::string kOldVoxa = "{old}\\VOXA\\Data\\Templates.xml";
const std::string kNewVoxa = "{new}\\VOXA\\Data\\Templates.xml";
// The two report kinds name their files differently in the lines: this one appears as Weights,
// without its extension, while the report below keeps its whole name, Stock List.rpt. The copy has
// the full name in both cases.
const std::string kOldWeights = "{old}\\Reports\\CustomReportFormats\\Weights.rpt";
const std::string kNewWeights = "{new}\\Reports\\CustomReportFormats\\Weights.rpt";
const std::string kOldStock = "{old}\\Reports\\Custom\\Stock List.rpt";
const std::string kNewStock = "{new}\\Reports\\Custom\\Stock List.rpt";

// These maps copy the strings above, and namespace-scope variables in one file are initialised
// from top to bottom, so they must stay below the constants they use.
const std::map<std::string, std::string> kAllThreeSources = {
    {kOldVoxa, kVoxaBytes}, {kOldWeights, kWeightsBytes}, {kOldStock, kStockBytes}};
const std::map<std::string, std::string> kAllThreeCopies = {
    {kNewVoxa, kVoxaBytes}, {kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}};

const std::string kChecking = "Checking for migration requirements...";
// Five lines in the order of the steps: announce, create, read, write, confirm. The creation line
// appears only when the target folder is absent, so scenarios that lay it out beforehand list
// their lines one by one instead of using such a block.
const std::vector<std::string> kVoxaIntoNewFolder = {
    "Old VOXA templates found. Migrating...", "Creating New VOXA templates directory...",
    "Reading Old VOXA templates...",          "Writing New VOXA templates...",
    "VOXA templates migrated successfully",
};
// Holds one reading and one migrating line because the folder has one file; each file is written
// before the next is read, so with more files the pairs would follow one another.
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

// Joins blocks of lines into one list, in the order given. {kChecking} and kVoxaIntoNewFolder give
// 1 + 5 = 6 lines; with the other two blocks added it is 16. A lone line needs its own braces to
// count as a block.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& block : blocks) {
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

const WantedRecord kNothingFound{{false, false, false},
                                 {S::Succeeded, S::Succeeded, S::Succeeded},
                                 {},
                                 MigrationStatus::Succeeded};
const WantedRecord kAllCopied{
    {true, true, true}, {S::Succeeded, S::Succeeded, S::Succeeded}, {}, MigrationStatus::Succeeded};

std::vector<Scenario> Scenarios() {
  return {
      {
          .Name = "NothingToMigrate",
          .Lines = {kChecking},
          .Record = kNothingFound,
      },
      {
          .Name = "NothingToMigrateWhateverIsSkipped",
          .Skips = {true, true, true},
          .Lines = {kChecking},
          .Record = kNothingFound,
      },
      {
          .Name = "ReportFoldersWithOnlySubfoldersHoldNothing",
          .Files = {{"{old}\\Reports\\CustomReportFormats\\Archive\\Old.rpt", "old"}},
          .Folders = {"{old}\\Reports\\Custom\\Empty", "{old}\\VOXA\\Data"},
          .Lines = {kChecking},
          .Record = kNothingFound,
      },
      {
          .Name = "AllThreeCopiedIntoNewFolders",
          .Files = kAllThreeSources,
          .Lines =
              Lines({{kChecking}, kVoxaIntoNewFolder, kWeightsIntoNewFolder, kStockIntoNewFolder}),
          .Record = kAllCopied,
          .NewTree = kAllThreeCopies,
          .Summary = "Migration succeeded\r\n"
                     "VOXA Migration succeeded\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .Name = "ExistingTargetsReplacedAndOtherFilesLeftAlone",
          .Files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewVoxa, "older and longer version 5 templates"},
                    {"{new}\\VOXA\\Data\\Templates.bak", "kept"},
                    {kNewWeights, "old weights"},
                    {"{new}\\Reports\\CustomReportFormats\\Weights.rpx", "kept too"},
                    {"{new}\\Reports\\Custom\\Own.rpt", "own"}},
          .Lines =
              {kChecking, "Old VOXA templates found. Migrating...", "Reading Old VOXA templates...",
               "Writing New VOXA templates...", "VOXA templates migrated successfully",
               "Old Custom Reporter templates found. Migrating...", "Reading template: Weights...",
               "Migrating template: Weights...", "Custom Reporter templates migrated successfully",
               "Old Custom User Reports found. Migrating...", "Reading report: Stock List.rpt...",
               "Migrating report: Stock List.rpt...", "Custom User Reports migrated successfully"},
          .Record = kAllCopied,
          .NewTree = {{kNewVoxa, kVoxaBytes},
                      {"{new}\\VOXA\\Data\\Templates.bak", "kept"},
                      {kNewWeights, kWeightsBytes},
                      {"{new}\\Reports\\CustomReportFormats\\Weights.rpx", "kept too"},
                      {"{new}\\Reports\\Custom\\Own.rpt", "own"},
                      {kNewStock, kStockBytes}},
      },
      {
          .Name = "EmptyHiddenAndReadOnlySourcesCopied",
          .Files = {{kOldVoxa, ""},
                    {"{old}\\Reports\\CustomReportFormats\\.Hidden.rpt", "hidden"},
                    {"{old}\\Reports\\Custom\\Locked.rpt", "locked"}},
          .ReadOnly = {"{old}\\Reports\\Custom\\Locked.rpt", kOldVoxa},
          .Hidden = {"{old}\\Reports\\CustomReportFormats\\.Hidden.rpt"},
          .Lines = Lines(
              {{kChecking},
               kVoxaIntoNewFolder,
               {"Old Custom Reporter templates found. Migrating...",
                "Creating New Custom Reporter templates directory...",
                "Reading template: .Hidden...", "Migrating template: .Hidden...",
                "Custom Reporter templates migrated successfully",
                "Old Custom User Reports found. Migrating...",
                "Creating New Custom User Reports directory...", "Reading report: Locked.rpt...",
                "Migrating report: Locked.rpt...", "Custom User Reports migrated successfully"}}),
          .Record = kAllCopied,
          .NewTree = {{kNewVoxa, ""},
                      {"{new}\\Reports\\CustomReportFormats\\.Hidden.rpt", "hidden"},
                      {"{new}\\Reports\\Custom\\Locked.rpt", "locked"}},
      },
      {
          .Name = "AllSkipped",
          .Files = kAllThreeSources,
          .Skips = {true, true, true},
          .Lines = {kChecking, "Old VOXA templates were found but we are skipping...",
                    "Old Custom Reporter templates were found but we are skipping...",
                    "Old Custom User Reports were found but we are skipping..."},
          .Record = WantedRecord{{true, true, true},
                                 {S::Skipped, S::Skipped, S::Skipped},
                                 {},
                                 MigrationStatus::Skipped},
      },
      {
          .Name = "SkipsForAbsentKindsChangeNothing",
          .Files = {{kOldVoxa, kVoxaBytes}},
          .Skips = {true, true, true},
          .Lines = {kChecking, "Old VOXA templates were found but we are skipping...",
                    "Old Custom Reporter templates not found", "Old Custom User Reports not found"},
          .Record = WantedRecord{{true, false, false},
                                 {S::Skipped, S::NothingToMigrate, S::NothingToMigrate},
                                 {},
                                 MigrationStatus::Skipped},
      },
      {
          .Name = "OneKindSkippedOneAbsentOneCopied",
          .Files = {{kOldWeights, kWeightsBytes}, {kOldStock, kStockBytes}},
          .Folders = {"{new}\\Reports\\CustomReportFormats"},
          .Skips = {true, false, true},
          .Lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates found. Migrating...",
                    "Reading template: Weights...", "Migrating template: Weights...",
                    "Custom Reporter templates migrated successfully",
                    "Old Custom User Reports were found but we are skipping..."},
          .Record = WantedRecord{{false, true, true},
                                 {S::NothingToMigrate, S::Succeeded, S::Skipped},
                                 {},
                                 MigrationStatus::Succeeded},
          .NewTree = {{kNewWeights, kWeightsBytes}},
      },
      {
          .Name = "ReportFolderWithOnlySubfoldersIsAbsent",
          .Files = {{kOldVoxa, kVoxaBytes},
                    {"{old}\\Reports\\CustomReportFormats\\Archive\\Old.rpt", "old"}},
          .Folders = {"{old}\\Reports\\Custom\\Empty"},
          .Lines = Lines(
              {{kChecking},
               kVoxaIntoNewFolder,
               {"Old Custom Reporter templates not found", "Old Custom User Reports not found"}}),
          .Record = WantedRecord{{true, false, false},
                                 {S::Succeeded, S::NothingToMigrate, S::NothingToMigrate},
                                 {},
                                 MigrationStatus::Succeeded},
          .NewTree = {{kNewVoxa, kVoxaBytes}},
      },
      {
          .Name = "TemplatesFileUnreadableWhileReportsCopy",
          .Files = kAllThreeSources,
          .Actions = {{"Reading Old VOXA templates...", &MigrationTree::ActMakeUnreadable,
                       kOldVoxa}},
          .Lines =
              Lines({{kChecking, "Old VOXA templates found. Migrating...",
                      "Creating New VOXA templates directory...", "Reading Old VOXA templates...",
                      "Failed to read Old VOXA templates: {unreadable}",
                      "Failed to migrate VOXA templates"},
                     kWeightsIntoNewFolder,
                     kStockIntoNewFolder}),
          .Record = WantedRecord{{true, true, true},
                                 {S::Failed, S::Succeeded, S::Succeeded},
                                 {"{unreadable}", "", ""},
                                 MigrationStatus::PartiallySucceeded},
          .NewTree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
          .SourcesChange = true,
          .Summary = "Migration partially succeeded\r\n"
                     "VOXA Migration failed\r\n"
                     "VOXA Migration Exception: {unreadable}\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .Name = "ReadOnlyTemplatesTargetKeptWhileReportsCopy",
          .Files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewVoxa, "version 5 templates"}},
          .ReadOnly = {kNewVoxa},
          .Lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "Reading Old VOXA templates...", "Writing New VOXA templates...",
                           "Failed to write New VOXA templates: Access to the path "
                           "'{full new}\\VOXA\\Data\\Templates.xml' is denied.",
                           "Failed to migrate VOXA templates"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .Record =
              WantedRecord{
                  {true, true, true},
                  {S::Failed, S::Succeeded, S::Succeeded},
                  {"Access to the path '{full new}\\VOXA\\Data\\Templates.xml' is denied.", "", ""},
                  MigrationStatus::PartiallySucceeded},
          .NewTree = {{kNewVoxa, "version 5 templates"},
                      {kNewWeights, kWeightsBytes},
                      {kNewStock, kStockBytes}},
      },
      {
          .Name = "ReadOnlyReportTargetFailsItsKindOnly",
          .Files = {{kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {kNewWeights, "version 5 weights"}},
          .ReadOnly = {kNewWeights},
          .Lines = Lines({{kChecking, "Old VOXA templates not found",
                           "Old Custom Reporter templates found. Migrating...",
                           "Reading template: Weights...", "Migrating template: Weights...",
                           "Failed to write template: Access to the path "
                           "'{full new}\\Reports\\CustomReportFormats\\Weights.rpt' is denied.",
                           "Failed to migrate Custom Reporter templates"},
                          kStockIntoNewFolder}),
          .Record = WantedRecord{{false, true, true},
                                 {S::NothingToMigrate, S::Failed, S::Succeeded},
                                 {"",
                                  "Access to the path "
                                  "'{full new}\\Reports\\CustomReportFormats\\Weights.rpt'"
                                  " is denied.",
                                  ""},
                                 MigrationStatus::PartiallySucceeded},
          .NewTree = {{kNewWeights, "version 5 weights"}, {kNewStock, kStockBytes}},
      },
      {
          .Name = "FileWhereTheTemplatesFolderShouldBe",
          .Files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{new}\\VOXA\\Data", "a file"}},
          .Lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "Creating New VOXA templates directory..."},
          .NewTree = {{"{new}\\VOXA\\Data", "a file"}},
      },
      {
          .Name = "FileWhereAReportFolderShouldBe",
          .Files = {{kOldVoxa, kVoxaBytes},
                    {kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{new}\\Reports", "a file"}},
          .Lines = Lines({{kChecking},
                          kVoxaIntoNewFolder,
                          {"Old Custom Reporter templates found. Migrating...",
                           "Creating New Custom Reporter templates directory..."}}),
          .NewTree = {{kNewVoxa, kVoxaBytes}, {"{new}\\Reports", "a file"}},
      },
      {
          .Name = "TemplatesFileGoneBeforeItsMigrationLooks",
          .Files = kAllThreeSources,
          .Actions = {{"Old VOXA templates found. Migrating...", &MigrationTree::ActRemove,
                       kOldVoxa}},
          .Lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "VOXA templates migration skipped"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .Record = WantedRecord{{false, true, true},
                                 {S::NothingToMigrate, S::Succeeded, S::Succeeded},
                                 {},
                                 MigrationStatus::Succeeded},
          .NewTree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
          .SourcesChange = true,
          .Summary = "Migration succeeded\r\n"
                     "Custom Reporter Migration succeeded\r\n"
                     "Custom User Reports Migration succeeded\r\n",
      },
      {
          .Name = "OnlyMaterialGoneBeforeItsMigrationLooks",
          .Files = {{kOldVoxa, kVoxaBytes}},
          .Actions = {{"Old VOXA templates found. Migrating...", &MigrationTree::ActRemove,
                       kOldVoxa}},
          .Lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "VOXA templates migration skipped", "Old Custom Reporter templates not found",
                    "Old Custom User Reports not found"},
          .Record = WantedRecord{{false, false, false},
                                 {S::NothingToMigrate, S::NothingToMigrate, S::NothingToMigrate},
                                 {},
                                 MigrationStatus::NothingToMigrate},
          .SourcesChange = true,
          .Summary = "Migration skipped - nothing to migrate\r\n",
      },
      {
          .Name = "UserReportsEmptiedBeforeTheirMigrationLooks",
          .Files = {{kOldWeights, kWeightsBytes},
                    {kOldStock, kStockBytes},
                    {"{old}\\Reports\\Custom\\Sub\\Inner.rpt", "inner"}},
          .Actions = {{"Old Custom User Reports found. Migrating...",
                       &MigrationTree::ActRemoveFilesIn, "{old}\\Reports\\Custom"}},
          .Lines = Lines({{kChecking, "Old VOXA templates not found"},
                          kWeightsIntoNewFolder,
                          {"Old Custom User Reports found. Migrating...",
                           "Custom User Reports migration skipped"}}),
          .Record = WantedRecord{{false, true, false},
                                 {S::NothingToMigrate, S::Succeeded, S::NothingToMigrate},
                                 {},
                                 MigrationStatus::Succeeded},
          .NewTree = {{kNewWeights, kWeightsBytes}},
          .SourcesChange = true,
          .Summary = "Migration succeeded\r\nCustom Reporter Migration succeeded\r\n",
      },
      {
          .Name = "ReportsEmptiedBeforeTheListingCopyNothing",
          .Files = {{kOldStock, kStockBytes}},
          .Actions = {{"Creating New Custom User Reports directory...",
                       &MigrationTree::ActRemoveFilesIn, "{old}\\Reports\\Custom"}},
          .Lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates not found",
                    "Old Custom User Reports found. Migrating...",
                    "Creating New Custom User Reports directory...",
                    "Custom User Reports migrated successfully"},
          .Record = WantedRecord{{false, false, true},
                                 {S::NothingToMigrate, S::NothingToMigrate, S::Succeeded},
                                 {},
                                 MigrationStatus::Succeeded},
          .SourcesChange = true,
      },
      {
          .Name = "ReportFolderGoneBeforeTheListing",
          .Files = {{kOldStock, kStockBytes}},
          .Actions = {{"Creating New Custom User Reports directory...", &MigrationTree::ActRemove,
                       "{old}\\Reports\\Custom"}},
          .Lines = {kChecking, "Old VOXA templates not found",
                    "Old Custom Reporter templates not found",
                    "Old Custom User Reports found. Migrating...",
                    "Creating New Custom User Reports directory..."},
          .Escape = "Could not find a part of the path '{full old}\\Reports\\Custom'.",
          .SourcesChange = true,
      },
      {
          .Name = "ConsoleFailingOnTheTemplatesReadLineFailsTheRead",
          .Files = kAllThreeSources,
          .Folders = {"{new}\\VOXA\\Data"},
          .Actions = {{"Reading Old VOXA templates...", &MigrationTree::ActFailConsole, ""}},
          .Lines = Lines({{kChecking, "Old VOXA templates found. Migrating...",
                           "Failed to read Old VOXA templates: The device is not ready.",
                           "Failed to migrate VOXA templates"},
                          kWeightsIntoNewFolder,
                          kStockIntoNewFolder}),
          .Record = WantedRecord{{true, true, true},
                                 {S::Failed, S::Succeeded, S::Succeeded},
                                 {"The device is not ready.", "", ""},
                                 MigrationStatus::PartiallySucceeded},
          .NewTree = {{kNewWeights, kWeightsBytes}, {kNewStock, kStockBytes}},
      },
      {
          .Name = "ConsoleFailingOnTheTemplatesWriteLineFailsTheWrite",
          .Files = {{kOldVoxa, kVoxaBytes}, {kNewVoxa, "version 5 templates"}},
          .Actions = {{"Writing New VOXA templates...", &MigrationTree::ActFailConsole, ""}},
          .Lines = {kChecking, "Old VOXA templates found. Migrating...",
                    "Reading Old VOXA templates...",
                    "Failed to write New VOXA templates: The device is not ready.",
                    "Failed to migrate VOXA templates", "Old Custom Reporter templates not found",
                    "Old Custom User Reports not found"},
          .Record = WantedRecord{{true, false, false},
                                 {S::Failed, S::NothingToMigrate, S::NothingToMigrate},
                                 {"The device is not ready.", "", ""},
                                 MigrationStatus::PartiallySucceeded},
          .NewTree = {{kNewVoxa, "version 5 templates"}},
      },
      {
          .Name = "ConsoleFailingOnAReportReadLineEndsTheRun",
          .Files = kAllThreeSources,
          .Actions = {{"Reading template: Weights...", &MigrationTree::ActFailConsole, ""}},
          .Lines = Lines({{kChecking},
                          kVoxaIntoNewFolder,
                          {"Old Custom Reporter templates found. Migrating...",
                           "Creating New Custom Reporter templates directory..."}}),
          .Escape = "The device is not ready.",
          .NewTree = {{kNewVoxa, kVoxaBytes}},
      },
      {
          .Name = "ConsoleFailingOnAnAnnounceLineEndsTheRun",
          .Files = kAllThreeSources,
          .Actions = {{"Old Custom User Reports found. Migrating...",
                       &MigrationTree::ActFailConsole, ""}},
          .Lines = Lines({{kChecking}, kVoxaIntoNewFolder, kWeightsIntoNewFolder}),
          .Escape = "The device is not ready.",
          .NewTree = {{kNewVoxa, kVoxaBytes}, {kNewWeights, kWeightsBytes}},
      },
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Scenario& value, std::ostream* out) { *out << value.Name; }

// MigrationTree supplies testing::Test as well as the folders, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class MigrationRunTest : public MigrationTree, public testing::WithParamInterface<Scenario> {};

TEST_P(MigrationRunTest, WritesItsLinesRecordAndFiles) {
  const Scenario& scenario = GetParam();
  for (const std::string& folder : scenario.Folders) MakeFolder(folder);
  for (const auto& [path, bytes] : scenario.Files) Put(path, bytes);
  for (const std::string& path : scenario.ReadOnly) MakeReadOnly(path);
  for (const std::string& path : scenario.Hidden) MarkHidden(path);
  const std::map<std::string, std::string> sources = OldTree();

  const RunOutcome outcome =
      Run(scenario.Skips[0], scenario.Skips[1], scenario.Skips[2], scenario.Actions);

  const auto expand = [&](const std::string& text) { return Expand(text, UnreadableMessage()); };
  std::vector<std::string> lines;
  std::string output;
  for (const std::string& line : scenario.Lines) {
    lines.push_back(expand(line));
    output += lines.back() + "\r\n";
  }
  EXPECT_EQ(outcome.Lines, lines);
  EXPECT_EQ(outcome.Output, output);
  EXPECT_EQ(outcome.ErrorOutput, "");

  if (scenario.Record) {
    ASSERT_FALSE(outcome.Escaped) << MessageOf(outcome.Escaped);
    ASSERT_TRUE(outcome.Record);
    const MigrationResult& record = *outcome.Record;
    const WantedRecord& want = *scenario.Record;
    EXPECT_EQ(record.VoxaFound, want.Found[0]);
    EXPECT_EQ(record.CustomReporterFound, want.Found[1]);
    EXPECT_EQ(record.CustomUserReportsFound, want.Found[2]);
    EXPECT_EQ(record.VoxaStatus, want.Status[0]);
    EXPECT_EQ(record.CustomReporterStatus, want.Status[1]);
    EXPECT_EQ(record.CustomUserReportsStatus, want.Status[2]);
    const std::array<const std::exception_ptr*, 3> errors{
        &record.VoxaException, &record.CustomReporterException, &record.CustomUserReportsException};
    for (std::size_t kind = 0; kind < 3; ++kind) {
      EXPECT_EQ(static_cast<bool>(*errors[kind]), !want.Errors[kind].empty()) << "kind " << kind;
      EXPECT_EQ(MessageOf(*errors[kind]), expand(want.Errors[kind])) << "kind " << kind;
    }
    EXPECT_EQ(record.Status, want.Overall);
    if (!scenario.Summary.empty()) {
      EXPECT_EQ(record.ToString(), expand(scenario.Summary));
    }
  } else {
    ASSERT_TRUE(outcome.Escaped) << "the run ended with a record";
    if (!scenario.Escape.empty()) {
      EXPECT_EQ(MessageOf(outcome.Escaped), expand(scenario.Escape));
    }
    EXPECT_NE(MessageOf(outcome.Escaped), "");
  }

  // Exactly the copies and the files that were there: no partial target, no temporary file.
  EXPECT_EQ(NewTree(), scenario.NewTree);
  if (!scenario.SourcesChange) {
    EXPECT_EQ(OldTree(), sources);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MigrationRunTest, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           return info.param.Name;
                         });

}  // namespace
}  // namespace ostrelle::engine
