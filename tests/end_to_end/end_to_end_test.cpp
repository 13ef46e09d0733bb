// The real Vellanto.Ostrelle.exe, run under Wine as an administrator runs it: a table of
// rows, each laying out the version 4 and version 5 trees in the prefix's program files
// folders, starting the exe with its arguments and standard input, and checking standard
// output and standard error byte for byte, the exit code, and every file on both sides
// afterwards (which also shows that no temporary file was left behind).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/utf16_windows.h"
#include "tests/end_to_end/prefix_locations.h"
#include "tests/end_to_end/prefix_trees_test.h"
#include "tests/end_to_end/tree_on_disk_windows.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace ostrelle::end_to_end {
namespace {

namespace fs = std::filesystem;
namespace child_process = testing_support::child_process;
using testing_support::PathOf;
using testing_support::ReadFileBytes;
using testing_support::TextOf;

// Set by full_disk.sh once it has mounted a small filesystem at the version 5 vendor folder.
constexpr const char* kFullDiskVariable = "OSTRELLE_FULL_DISK_MOUNTED";

// What the rows cannot lay out as files: other processes and other disks.
struct Faults {
  // Files that another process holds open without sharing while the tool runs.
  std::vector<std::string> Held = {};
  // The tool's standard output is closed by its reader after the first line.
  bool OutputClosedAfterFirstLine = false;
  // The tool's standard output is a file opened for reading only: every write to it fails.
  bool OutputUnwritable = false;
  // The version 5 vendor folder lies on a filesystem of 1 MiB.
  bool FullDisk = false;
};

struct Row {
  std::string Name = {};
  Tree OldTree = {};
  Tree NewBefore = {};
  std::vector<std::string> Arguments = {};
  std::string Input = {};
  std::string Output = {};
  std::string Error = {};
  long ExitCode = -1;
  // The whole version 5 side afterwards; the version 4 side must be as laid out.
  Tree NewAfter = {};
  Faults Fault = {};
  // The version 4 folder whose files "{1}", "{2}", ... name, in the order the file system
  // lists them (which is the order the tool meets them in).
  std::string Listed = {};
  // Files outside both trees, and what they must hold afterwards (as before when none).
  Tree Outside = {};
  std::optional<Tree> OutsideAfter = std::nullopt;
  // The row lays out links, or names that differ only in case, which only the Unix side of
  // Wine's drives can make.
  bool NeedsUnixSide = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.Name; }

// Each text with a line end, CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

constexpr std::string_view kQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n): [y/N] ";
const std::string kHelp = Lines({
    "A tool to migrate VOXA templates, custom reporter templates and custom user reports from "
    "Vellanto 4 to Vellanto 5.",
    "",
    "Usage: Vellanto.Ostrelle [options] [[--] <arg>...]",
    "",
    "Options:",
    "  --skip-voxa             Skip VOXA template migration",
    "  --skip-custom-reporter  Skip custom reporter template migration",
    "  --skip-user-reports     Skip custom user reports migration",
    "  -?|-h|--help            Show help information.",
    "Exit Codes:",
    "             0 - All succeeded",
    "             1 - Failed",
    "             2 - Partially succeeded",
    "             3 - Nothing to migrate",
    "             4 - All skipped",
    "             5 - Insufficient Permissions",
    "             6 - Unsupported OS",
    "Remarks:",
    "             This tool is used to migrate VOXA templates,",
    "                 custom reporter templates and custom user reports",
    "                 from Vellanto 4 to Vellanto 5.",
    "             ",
    "             The tool will prompt you to confirm if you want",
    "                 to continue if no templates are found to migrate.",
    "             ",
    "Platforms:",
    "             Windows     - Supported",
    "             ",
    "             Linux       - Not supported",
    "             OSX         - Not supported",
    "             Other       - Not supported",
    "             ",
});

// Version 4 material, one file of each kind. The bytes are not text to the tool: a NUL,
// a lone line feed and bytes that are no UTF-8 must arrive as they are.
constexpr char kTemplatesBytes[] = "<templates version=\"4\">\r\n\0\n\xFF\xFE</templates>";
const std::string kTemplates(kTemplatesBytes, sizeof kTemplatesBytes - 1);
const std::string kLayout = "layout\r\n\x80\x81";
const std::string kSales = "sales report";

const Tree kAllKinds = {
    File("{old}\\VOXA\\Data\\Templates.xml", kTemplates),
    File("{old}\\Reports\\CustomReportFormats\\Stock List.rpt", kLayout),
    File("{old}\\Reports\\Custom\\Sales.rpt", kSales),
};
const Tree kAllKindsCopied = {
    File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
    File("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", kLayout),
    File("{new}\\Reports\\Custom\\Sales.rpt", kSales),
};

// The lines of each kind copying its one file of kAllKinds, into a version 5 folder that is
// there already, or that it has to create.
const std::string kVoxaCopied = Lines({
    "Old VOXA templates found. Migrating...",
    "Reading Old VOXA templates...",
    "Writing New VOXA templates...",
    "VOXA templates migrated successfully",
});
const std::string kVoxaCopiedIntoNewFolder = Lines({
    "Old VOXA templates found. Migrating...",
    "Creating New VOXA templates directory...",
    "Reading Old VOXA templates...",
    "Writing New VOXA templates...",
    "VOXA templates migrated successfully",
});
const std::string kLayoutCopiedIntoNewFolder = Lines({
    "Old Custom Reporter templates found. Migrating...",
    "Creating New Custom Reporter templates directory...",
    "Reading template: Stock List...",
    "Migrating template: Stock List...",
    "Custom Reporter templates migrated successfully",
});
const std::string kSalesCopiedIntoNewFolder = Lines({
    "Old Custom User Reports found. Migrating...",
    "Creating New Custom User Reports directory...",
    "Reading report: Sales.rpt...",
    "Migrating report: Sales.rpt...",
    "Custom User Reports migrated successfully",
});
const std::string kChecking = Lines({"Checking for migration requirements..."});
const std::string kAllSucceeded = Lines({
    "Migration succeeded",
    "VOXA Migration succeeded",
    "Custom Reporter Migration succeeded",
    "Custom User Reports Migration succeeded",
    "",
});

// Version 4 report folders that hold nothing the tool migrates.
const Tree kNoReports = {
    File("{old}\\Reports\\CustomReportFormats\\Archive\\Old.rpt", "old"),
    Folder("{old}\\Reports\\Custom"),
};
// And a folder where the templates file would be.
const Tree kNoMaterial = {
    Folder("{old}\\VOXA\\Data\\Templates.xml"),
    kNoReports[0],
    kNoReports[1],
};

// The two halves of the in-use text, around the file's path.
constexpr std::string_view kInUseBefore = "The process cannot access the file '";
constexpr std::string_view kInUseAfter = "' because it is being used by another process.";

// Many small reports with long names, so that the progress lines far outgrow any pipe.
Tree ManyReports(std::string_view base, int count) {
  Tree tree;
  for (int i = 0; i < count; ++i) {
    const std::string name =
        "Quarterly report of the northern region, part " + std::to_string(1000 + i) + ".rpt";
    tree.push_back(File(std::string(base) + "\\Reports\\Custom\\" + name, "report " + name));
  }
  return tree;
}

Tree Concat(Tree a, const Tree& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;

  rows.push_back({
      .Name = "AllThreeKindsIntoMissingFolders",
      // A read-only source is copied like any other, as a plain file.
      .OldTree = {kAllKinds[0], kAllKinds[1],
                  ReadOnlyFile("{old}\\Reports\\Custom\\Sales.rpt", kSales)},
      .Output = kChecking + kVoxaCopiedIntoNewFolder + kLayoutCopiedIntoNewFolder +
                kSalesCopiedIntoNewFolder + kAllSucceeded,
      .ExitCode = 0,
      .NewAfter = kAllKindsCopied,
  });

  // An empty report, named with letters outside ASCII, which reach the pipe as UTF-8.
  const std::string blank_report =
      "Leere \xC3\x9C"
      "bersicht.rpt";
  rows.push_back({
      .Name = "ExistingTargetsAreReplacedAndOtherFilesKept",
      .OldTree = {File("{old}\\VOXA\\Data\\Templates.xml", kTemplates),
                  File("{old}\\Reports\\CustomReportFormats\\Weights.2023.rpt", kLayout),
                  File("{old}\\Reports\\Custom\\" + blank_report, "")},
      .NewBefore = {File("{new}\\VOXA\\Data\\Templates.xml", "<templates version=\"5\"/>"),
                    File("{new}\\Reports\\CustomReportFormats\\Weights.2023.rpt",
                         "a longer version 5 layout that the copy must not keep a tail of"),
                    File("{new}\\Reports\\CustomReportFormats\\Own.rpt", "own"),
                    File("{new}\\Reports\\Custom\\" + blank_report, "not blank")},
      // Unrecognised arguments change nothing, and a switch after the separator is none.
      .Arguments = {"--Skip-Voxa", "/?", "-hx", "@list.txt", "", "--", "--skip-voxa"},
      .Output = kChecking + kVoxaCopied +
                Lines({
                    "Old Custom Reporter templates found. Migrating...",
                    "Reading template: Weights.2023...",
                    "Migrating template: Weights.2023...",
                    "Custom Reporter templates migrated successfully",
                    "Old Custom User Reports found. Migrating...",
                    "Reading report: " + blank_report + "...",
                    "Migrating report: " + blank_report + "...",
                    "Custom User Reports migrated successfully",
                }) +
                kAllSucceeded,
      .ExitCode = 0,
      .NewAfter = {File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
                   File("{new}\\Reports\\CustomReportFormats\\Weights.2023.rpt", kLayout),
                   File("{new}\\Reports\\CustomReportFormats\\Own.rpt", "own"),
                   File("{new}\\Reports\\Custom\\" + blank_report, "")},
  });

  rows.push_back({
      .Name = "OneKindSkipped",
      .OldTree = kAllKinds,
      .NewBefore = {File("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", "v5")},
      .Arguments = {"--skip-custom-reporter", "--skip-custom-reporter"},
      .Output = kChecking + kVoxaCopiedIntoNewFolder +
                Lines({"Old Custom Reporter templates were found but we are skipping..."}) +
                kSalesCopiedIntoNewFolder +
                Lines({
                    "Migration succeeded",
                    "VOXA Migration succeeded",
                    "Custom Reporter Migration skipped",
                    "Custom User Reports Migration succeeded",
                    "",
                }),
      .ExitCode = 0,
      .NewAfter = {File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
                   File("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", "v5"),
                   File("{new}\\Reports\\Custom\\Sales.rpt", kSales)},
  });

  rows.push_back({
      .Name = "AllSkipped",
      .OldTree = kAllKinds,
      .Arguments = {"--skip-user-reports", "--skip-voxa", "--skip-custom-reporter"},
      .Output = kChecking + Lines({
                                "Old VOXA templates were found but we are skipping...",
                                "Old Custom Reporter templates were found but we are skipping...",
                                "Old Custom User Reports were found but we are skipping...",
                                "Migration skipped",
                                "VOXA Migration skipped",
                                "Custom Reporter Migration skipped",
                                "Custom User Reports Migration skipped",
                                "",
                            }),
      .ExitCode = 4,
  });

  rows.push_back({
      .Name = "OnlyTheTemplatesFileWithAllSwitches",
      .OldTree = Concat({File("{old}\\VOXA\\Data\\Templates.xml", kTemplates)}, kNoReports),
      .Arguments = {"--skip-voxa", "--skip-custom-reporter", "--skip-user-reports"},
      .Output = kChecking + Lines({
                                "Old VOXA templates were found but we are skipping...",
                                "Old Custom Reporter templates not found",
                                "Old Custom User Reports not found",
                                "Migration skipped",
                                "VOXA Migration skipped",
                                "",
                            }),
      .ExitCode = 4,
  });

  // Nothing found: the question, and each kind of answer.
  struct Answer {
    std::string Name;
    Tree OldTree;
    std::string Input;
    std::string Output;
    long ExitCode;
  };
  const std::string question(kQuestion);
  const std::string confirmed = question + kChecking + Lines({"Migration succeeded", ""});
  for (const Answer& answer : {
           Answer{"NothingFoundAnsweredN", {}, "n\r\n", question, 3},
           Answer{"NothingFoundAnsweredNoWithBlanks", kNoMaterial, " No \r\n", question, 3},
           Answer{"NothingFoundAnsweredEmptyLine", kNoMaterial, "\r\n", question, 3},
           Answer{"NothingFoundInputEnded", {}, "", question, 3},
           Answer{"NothingFoundAnsweredYes", kNoMaterial, " Y \n", confirmed, 0},
           Answer{
               "NothingFoundAskedAgain",
               {},
               "Maybe Later\r\n\tyES\r\n",
               question +
                   Lines({"Invalid response 'maybe later'. Please answer 'y' or 'n' or CTRL+C to "
                          "exit."}) +
                   confirmed,
               0},
       }) {
    rows.push_back({
        .Name = answer.Name,
        .OldTree = answer.OldTree,
        .Input = answer.Input,
        .Output = answer.Output,
        .ExitCode = answer.ExitCode,
    });
  }

  // Help, and a switch given a value: nothing is looked at or copied.
  struct Parse {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Output;
    std::string Error;
    long ExitCode;
  };
  const std::string hint = Lines({"Specify --help for a list of available options and commands."});
  for (const Parse& parse : {
           Parse{"Help", {"--skip-voxa", "--help"}, kHelp, "", 0},
           // The help ends the parse, so the malformed switch after it is never looked at.
           Parse{"HelpBeforeASwitchGivenAValue", {"-?h", "--skip-voxa=yes"}, kHelp, "", 0},
           Parse{"SwitchGivenAValue",
                 {"--skip-user-reports", "--skip-voxa=C:\\Temp files", "--help"},
                 hint,
                 Lines({"Unexpected value 'C:\\Temp files' for option 'skip-voxa'"}),
                 64},
           Parse{"SwitchGivenAnEmptyValue",
                 {"--skip-custom-reporter:"},
                 hint,
                 Lines({"Unexpected value '' for option 'skip-custom-reporter'"}),
                 64},
           // Letters outside ASCII arrive whole.
           Parse{"SwitchGivenAValueOutsideAscii",
                 {"--skip-custom-reporter=\xC3\x9C"
                  "ber",
                  "--help"},
                 hint,
                 Lines({"Unexpected value '\xC3\x9C"
                        "ber' for option 'skip-custom-reporter'"}),
                 64},
           Parse{"SwitchAndValueInOneArgument",
                 {"--skip-voxa yes"},
                 hint,
                 Lines({"Unexpected value 'yes' for option 'skip-voxa'"}),
                 64},
       }) {
    rows.push_back({
        .Name = parse.Name,
        .OldTree = kAllKinds,
        .Arguments = parse.Arguments,
        .Output = parse.Output,
        .Error = parse.Error,
        .ExitCode = parse.ExitCode,
    });
  }

  // Faults. (Exit code 5 cannot come under Wine, whose token holds the Administrators group;
  // the handler's tests cover it. Exit code 6 comes from the native build, which cli/tests
  // runs.)

  // The error ends the run where it happens: no closing line, no later kind, no summary.
  rows.push_back({
      .Name = "FileWhereAVersion5FolderShouldBe",
      .OldTree = kAllKinds,
      .NewBefore = {File("{new}\\Reports", "not a folder")},
      .Output = kChecking + kVoxaCopiedIntoNewFolder +
                Lines({
                    "Old Custom Reporter templates found. Migrating...",
                    "Creating New Custom Reporter templates directory...",
                }),
      .Error = Lines({"{system:183}"}),
      .ExitCode = 70,
      .NewAfter = {File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
                   File("{new}\\Reports", "not a folder")},
  });

  // The second of three reports is held: the first is copied, the third is not touched.
  const std::string held_report =
      std::string(kInUseBefore) + "{old}\\Reports\\Custom\\{2}" + std::string(kInUseAfter);
  rows.push_back({
      .Name = "SourceInUse",
      .OldTree = {File("{old}\\VOXA\\Data\\Templates.xml", kTemplates),
                  File("{old}\\Reports\\CustomReportFormats\\Stock List.rpt", kLayout),
                  File("{old}\\Reports\\Custom\\North.rpt", "report North.rpt"),
                  File("{old}\\Reports\\Custom\\South.rpt", "report South.rpt"),
                  File("{old}\\Reports\\Custom\\West.rpt", "report West.rpt")},
      .NewBefore = {File("{new}\\Reports\\Custom\\{3}", "version 5 {3}")},
      .Output = kChecking + kVoxaCopiedIntoNewFolder + kLayoutCopiedIntoNewFolder +
                Lines({
                    "Old Custom User Reports found. Migrating...",
                    "Reading report: {1}...",
                    "Migrating report: {1}...",
                    "Reading report: {2}...",
                    "Failed to read report: " + held_report,
                    "Failed to migrate Custom User Reports",
                    "Migration partially succeeded",
                    "VOXA Migration succeeded",
                    "Custom Reporter Migration succeeded",
                    "Custom User Reports Migration failed",
                    "Custom User Reports Migration Exception: " + held_report,
                    "",
                }),
      .ExitCode = 2,
      .NewAfter = {File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
                   File("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", kLayout),
                   File("{new}\\Reports\\Custom\\{1}", "report {1}"),
                   File("{new}\\Reports\\Custom\\{3}", "version 5 {3}")},
      .Fault = {.Held = {"{old}\\Reports\\Custom\\{2}"}},
      .Listed = "{old}\\Reports\\Custom",
  });

  const std::string denied_templates =
      "Access to the path '{new}\\VOXA\\Data\\Templates.xml' is denied.";
  rows.push_back({
      .Name = "ReadOnlyTarget",
      .OldTree = kAllKinds,
      .NewBefore = {ReadOnlyFile("{new}\\VOXA\\Data\\Templates.xml", "<templates version=\"5\"/>")},
      .Output = kChecking +
                Lines({
                    "Old VOXA templates found. Migrating...",
                    "Reading Old VOXA templates...",
                    "Writing New VOXA templates...",
                    "Failed to write New VOXA templates: " + denied_templates,
                    "Failed to migrate VOXA templates",
                }) +
                kLayoutCopiedIntoNewFolder + kSalesCopiedIntoNewFolder +
                Lines({
                    "Migration partially succeeded",
                    "VOXA Migration failed",
                    "VOXA Migration Exception: " + denied_templates,
                    "Custom Reporter Migration succeeded",
                    "Custom User Reports Migration succeeded",
                    "",
                }),
      .ExitCode = 2,
      .NewAfter = {ReadOnlyFile("{new}\\VOXA\\Data\\Templates.xml", "<templates version=\"5\"/>"),
                   File("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", kLayout),
                   File("{new}\\Reports\\Custom\\Sales.rpt", kSales)},
  });

  // A source in use, a read-only target and a folder in a target's place: every kind fails.
  const std::string held_templates =
      std::string(kInUseBefore) + "{old}\\VOXA\\Data\\Templates.xml" + std::string(kInUseAfter);
  const std::string denied_layout =
      "Access to the path '{new}\\Reports\\CustomReportFormats\\Stock List.rpt' is denied.";
  const std::string denied_sales =
      "Access to the path '{new}\\Reports\\Custom\\Sales.rpt' is denied.";
  rows.push_back({
      .Name = "AllThreeKindsFail",
      .OldTree = kAllKinds,
      .NewBefore = {ReadOnlyFile("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", "v5"),
                    Folder("{new}\\Reports\\Custom\\Sales.rpt")},
      .Output = kChecking + Lines({
                                "Old VOXA templates found. Migrating...",
                                "Creating New VOXA templates directory...",
                                "Reading Old VOXA templates...",
                                "Failed to read Old VOXA templates: " + held_templates,
                                "Failed to migrate VOXA templates",
                                "Old Custom Reporter templates found. Migrating...",
                                "Reading template: Stock List...",
                                "Migrating template: Stock List...",
                                "Failed to write template: " + denied_layout,
                                "Failed to migrate Custom Reporter templates",
                                "Old Custom User Reports found. Migrating...",
                                "Reading report: Sales.rpt...",
                                "Migrating report: Sales.rpt...",
                                "Failed to write report: " + denied_sales,
                                "Failed to migrate Custom User Reports",
                                "Migration failed",
                                "VOXA Migration failed",
                                "VOXA Migration Exception: " + held_templates,
                                "Custom Reporter Migration failed",
                                "Custom Reporter Migration Exception: " + denied_layout,
                                "Custom User Reports Migration failed",
                                "Custom User Reports Migration Exception: " + denied_sales,
                                "",
                            }),
      .ExitCode = 1,
      // The folder made for the templates file stays, empty.
      .NewAfter = {Folder("{new}\\VOXA\\Data"),
                   ReadOnlyFile("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", "v5"),
                   Folder("{new}\\Reports\\Custom\\Sales.rpt")},
      .Fault = {.Held = {"{old}\\VOXA\\Data\\Templates.xml"}},
  });

  // Writes after the reader has gone are dropped, and the run goes on to its own end.
  rows.push_back({
      .Name = "OutputClosedByItsReader",
      .OldTree = Concat(kAllKinds, ManyReports("{old}", 300)),
      .Output = kChecking,
      .ExitCode = 0,
      .NewAfter = Concat(kAllKindsCopied, ManyReports("{new}", 300)),
      .Fault = {.OutputClosedAfterFirstLine = true},
  });

  // The hint line cannot be written; the run still ends on the switch given a value.
  rows.push_back({
      .Name = "SwitchGivenAValueWithAnUnwritableOutput",
      .OldTree = kAllKinds,
      .Arguments = {"--skip-voxa=yes"},
      .Error = Lines({"Unexpected value 'yes' for option 'skip-voxa'"}),
      .ExitCode = 64,
      .Fault = {.OutputUnwritable = true},
  });

  // Nothing catches a failure to write the first line: the run ends with its message before
  // anything is copied.
  rows.push_back({
      .Name = "OutputThatCannotBeWritten",
      .OldTree = kAllKinds,
      .Error = Lines({"{system:5}"}),
      .ExitCode = 70,
      .Fault = {.OutputUnwritable = true},
  });

  // A version 5 target that is a link is written through: the file it names gets the bytes,
  // and the link stays a link. A link to a file that is not there fails its kind with the
  // system's words for a missing file, and nothing is made.
  const std::string linked_to_nothing =
      "Could not find file '{new}\\Reports\\CustomReportFormats\\Stock List.rpt'.";
  rows.push_back({
      .Name = "TargetsThatAreLinksAreWrittenThrough",
      .OldTree = kAllKinds,
      .NewBefore = {Link("{new}\\VOXA\\Data\\Templates.xml", "{out}\\shared.xml"),
                    Link("{new}\\Reports\\CustomReportFormats\\Stock List.rpt", "{out}\\none.rpt"),
                    Link("{new}\\Reports\\Custom\\Sales.rpt", "{out}\\sales.rpt")},
      .Output = kChecking + kVoxaCopied +
                Lines({
                    "Old Custom Reporter templates found. Migrating...",
                    "Reading template: Stock List...",
                    "Migrating template: Stock List...",
                    "Failed to write template: " + linked_to_nothing,
                    "Failed to migrate Custom Reporter templates",
                    "Old Custom User Reports found. Migrating...",
                    "Reading report: Sales.rpt...",
                    "Migrating report: Sales.rpt...",
                    "Custom User Reports migrated successfully",
                    "Migration partially succeeded",
                    "VOXA Migration succeeded",
                    "Custom Reporter Migration failed",
                    "Custom Reporter Migration Exception: " + linked_to_nothing,
                    "Custom User Reports Migration succeeded",
                    "",
                }),
      .ExitCode = 2,
      // The link to nothing is no file that Windows shows.
      .NewAfter = {Link("{new}\\VOXA\\Data\\Templates.xml", "{out}\\shared.xml"),
                   Folder("{new}\\Reports\\CustomReportFormats"),
                   Link("{new}\\Reports\\Custom\\Sales.rpt", "{out}\\sales.rpt")},
      .Outside = {File("{out}\\shared.xml", "<templates version=\"5\"/>"),
                  File("{out}\\sales.rpt", "version 5 sales")},
      .OutsideAfter = Tree{File("{out}\\shared.xml", kTemplates), File("{out}\\sales.rpt", kSales)},
      .NeedsUnixSide = true,
  });

  // A listed name that a join would take for a path of its own ("C:name" is a name in C:'s
  // current folder) fails its kind, and the file of that name stays as it was.
  const std::string rooted_elsewhere =
      "'{old}\\Reports\\Custom\\C:victim.txt' cannot be copied: 'C:victim.txt' is not a name "
      "that a file in '{new}\\Reports\\Custom' can have.";
  rows.push_back({
      .Name = "ANameThatWouldRootElsewhereFailsItsKind",
      .OldTree = {kAllKinds[0], kAllKinds[1],
                  File("{old}\\Reports\\Custom\\C:victim.txt", "not for the drive")},
      .Output = kChecking + kVoxaCopiedIntoNewFolder + kLayoutCopiedIntoNewFolder +
                Lines({
                    "Old Custom User Reports found. Migrating...",
                    "Creating New Custom User Reports directory...",
                    "Reading report: C:victim.txt...",
                    "Migrating report: C:victim.txt...",
                    "Failed to write report: " + rooted_elsewhere,
                    "Failed to migrate Custom User Reports",
                    "Migration partially succeeded",
                    "VOXA Migration succeeded",
                    "Custom Reporter Migration succeeded",
                    "Custom User Reports Migration failed",
                    "Custom User Reports Migration Exception: " + rooted_elsewhere,
                    "",
                }),
      .ExitCode = 2,
      .NewAfter = {kAllKindsCopied[0], kAllKindsCopied[1], Folder("{new}\\Reports\\Custom")},
      .Outside = {File("C:\\victim.txt", "the drive's own")},
  });

  // Every name exactly as listed: trailing full stops and blanks are no part for the system
  // to drop.
  rows.push_back({
      .Name = "NamesThatDifferByATrailingFullStopOrBlank",
      .OldTree = {File("{old}\\Reports\\Custom\\data", "report data"),
                  File("{old}\\Reports\\Custom\\data.", "report data."),
                  File("{old}\\Reports\\Custom\\data ", "report data "),
                  File("{old}\\Reports\\Custom\\...", "report ..."),
                  File("{old}\\Reports\\Custom\\trail.", "report trail.")},
      // Replaced too: the system reports the path of "data." as "data", another file.
      .NewBefore = {File("{new}\\Reports\\Custom\\data", "version 5 data"),
                    File("{new}\\Reports\\Custom\\data.", "version 5 data.")},
      .Output = kChecking + Lines({
                                "Old VOXA templates not found",
                                "Old Custom Reporter templates not found",
                                "Old Custom User Reports found. Migrating...",
                                "Reading report: {1}...",
                                "Migrating report: {1}...",
                                "Reading report: {2}...",
                                "Migrating report: {2}...",
                                "Reading report: {3}...",
                                "Migrating report: {3}...",
                                "Reading report: {4}...",
                                "Migrating report: {4}...",
                                "Reading report: {5}...",
                                "Migrating report: {5}...",
                                "Custom User Reports migrated successfully",
                                "Migration succeeded",
                                "Custom User Reports Migration succeeded",
                                "",
                            }),
      .ExitCode = 0,
      .NewAfter = {File("{new}\\Reports\\Custom\\data", "report data"),
                   File("{new}\\Reports\\Custom\\data.", "report data."),
                   File("{new}\\Reports\\Custom\\data ", "report data "),
                   File("{new}\\Reports\\Custom\\...", "report ..."),
                   File("{new}\\Reports\\Custom\\trail.", "report trail.")},
      .Listed = "{old}\\Reports\\Custom",
  });

  // Two names that differ only in case, from a folder that tells them apart, would land on
  // one copy: the second fails its kind, and the first copy stays.
  const std::string same_copy =
      "'{old}\\Reports\\Custom\\{2}' cannot be copied: its name differs from that of "
      "'{old}\\Reports\\Custom\\{1}' only in case, so its copy in '{new}\\Reports\\Custom' "
      "would replace the one made of that file.";
  rows.push_back({
      .Name = "NamesThatDifferOnlyInCase",
      .OldTree = {File("{old}\\Reports\\Custom\\Case.rpt", "report Case.rpt"),
                  File("{old}\\Reports\\Custom\\case.rpt", "report case.rpt")},
      .Output = kChecking + Lines({
                                "Old VOXA templates not found",
                                "Old Custom Reporter templates not found",
                                "Old Custom User Reports found. Migrating...",
                                "Creating New Custom User Reports directory...",
                                "Reading report: {1}...",
                                "Migrating report: {1}...",
                                "Reading report: {2}...",
                                "Migrating report: {2}...",
                                "Failed to write report: " + same_copy,
                                "Failed to migrate Custom User Reports",
                                "Migration partially succeeded",
                                "Custom User Reports Migration failed",
                                "Custom User Reports Migration Exception: " + same_copy,
                                "",
                            }),
      .ExitCode = 2,
      .NewAfter = {File("{new}\\Reports\\Custom\\{1}", "report {1}")},
      .Listed = "{old}\\Reports\\Custom",
      .NeedsUnixSide = true,
  });

  // A report larger than the whole disk: its write fails, the old target stays, and the
  // partly written new file is gone.
  rows.push_back({
      .Name = "FullDisk",
      .OldTree = {File("{old}\\VOXA\\Data\\Templates.xml", kTemplates),
                  File("{old}\\Reports\\CustomReportFormats\\Big.rpt", std::string(2 << 20, 'b')),
                  File("{old}\\Reports\\Custom\\Sales.rpt", kSales)},
      .NewBefore = {File("{new}\\Reports\\CustomReportFormats\\Big.rpt", "old big")},
      .Output = kChecking + kVoxaCopiedIntoNewFolder +
                Lines({
                    "Old Custom Reporter templates found. Migrating...",
                    "Reading template: Big...",
                    "Migrating template: Big...",
                    "Failed to write template: {system:112}",
                    "Failed to migrate Custom Reporter templates",
                }) +
                kSalesCopiedIntoNewFolder +
                Lines({
                    "Migration partially succeeded",
                    "VOXA Migration succeeded",
                    "Custom Reporter Migration failed",
                    "Custom Reporter Migration Exception: {system:112}",
                    "Custom User Reports Migration succeeded",
                    "",
                }),
      .ExitCode = 2,
      .NewAfter = {File("{new}\\VOXA\\Data\\Templates.xml", kTemplates),
                   File("{new}\\Reports\\CustomReportFormats\\Big.rpt", "old big"),
                   File("{new}\\Reports\\Custom\\Sales.rpt", kSales)},
      .Fault = {.FullDisk = true},
  });

  return rows;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// "{old}" and "{new}" are the two base folders; "{1}", "{2}", ... the names of the listed
// files in their order; "{system:N}" the system's text for error code N.
std::string Expand(std::string text, const std::vector<std::string>& listed) {
  ReplaceAll(text, "{old}", kOldBase);
  ReplaceAll(text, "{new}", kNewBase);
  ReplaceAll(text, "{out}", kOutside);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    ReplaceAll(text, "{" + std::to_string(i + 1) + "}", listed[i]);
  }
  for (std::size_t at = text.find("{system:"); at != std::string::npos;
       at = text.find("{system:")) {
    const std::size_t end = text.find('}', at);
    const long code = std::stol(text.substr(at + 8, end - at - 8));
    text.replace(at, end + 1 - at, platform::SystemMessage(code));
  }
  return text;
}

Tree Expand(Tree tree, const std::vector<std::string>& listed) {
  for (Entry& entry : tree) {
    entry.Path = Expand(entry.Path, listed);
    entry.Bytes = Expand(entry.Bytes, listed);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

// The names in a version 4 folder, in the order the file system gives them.
std::vector<std::string> ListedNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& path : platform::ListFiles(folder)) {
    names.push_back(platform::FileNameOf(path));
  }
  return names;
}

// The build gives Unix paths; Wine shows the Unix root as drive Z:.
std::string WinePathOf(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

class EndToEndTest : public PrefixTreesTest, public testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    PrefixTreesTest::SetUp();
    RemoveOtherOutsideFiles();
  }
  void TearDown() override {
    PrefixTreesTest::TearDown();
    RemoveOtherOutsideFiles();
  }

  // The row's files outside both trees that lie elsewhere than in the outside folder.
  static void RemoveOtherOutsideFiles() {
    for (const Entry& entry : Expand(GetParam().Outside, {})) {
      DeleteFileW(platform::Widen("\\\\?\\" + entry.Path).c_str());
    }
  }

  // What lies outside both trees now: the outside folder, and the row's other files there.
  static Tree Outside() {
    Tree tree = Snapshot(kOutside);
    for (const Entry& entry : Expand(GetParam().Outside, {})) {
      if (entry.Path.starts_with(kOutside)) continue;
      const Tree beside = Snapshot(entry.Path);
      tree.insert(tree.end(), beside.begin(), beside.end());
    }
    std::sort(tree.begin(), tree.end());
    return tree;
  }
};

TEST_P(EndToEndTest, Row) {
  const Row& row = GetParam();
  if (row.Fault.FullDisk && std::getenv(kFullDiskVariable) == nullptr) {
    GTEST_SKIP() << "needs the filesystem of 1 MiB that tests/end_to_end/full_disk.sh mounts "
                    "at the version 5 vendor folder";
  }

  if (row.NeedsUnixSide && !UnixSideReachable()) {
    GTEST_SKIP() << "links and names that differ only in case are laid out through Wine's Unix "
                    "side";
  }

  // The version 4 side goes first, so that the names of the listed files are known.
  ASSERT_NO_FATAL_FAILURE(LayOut(Expand(row.Outside, {})));
  const Tree old_tree = Expand(row.OldTree, {});
  ASSERT_NO_FATAL_FAILURE(LayOut(old_tree));
  const std::vector<std::string> listed =
      row.Listed.empty() ? std::vector<std::string>{} : ListedNames(Expand(row.Listed, {}));
  ASSERT_NO_FATAL_FAILURE(LayOut(Expand(row.NewBefore, listed)));

  std::string program = child_process::ToolPath();
  std::vector<std::string> arguments;
  if (!row.Fault.Held.empty() || row.Fault.OutputClosedAfterFirstLine) {
    program = WinePathOf(OSTRELLE_HARNESS_PATH);
    if (row.Fault.Held.empty()) {
      arguments.push_back("first-line");
    } else {
      arguments.push_back("hold");
      for (const std::string& file : row.Fault.Held) arguments.push_back(Expand(file, listed));
    }
    arguments.push_back("--");
    arguments.push_back(child_process::ToolPath());
  }
  arguments.insert(arguments.end(), row.Arguments.begin(), row.Arguments.end());

  const child_process::ChildResult result = child_process::RunChild(
      program, arguments, {.Input = row.Input, .ReadOnlyOutput = row.Fault.OutputUnwritable});

  EXPECT_EQ(result.Output, Expand(row.Output, listed));
  EXPECT_EQ(result.Error, Expand(row.Error, listed));
  EXPECT_EQ(result.ExitCode, row.ExitCode);
  // The sources are untouched, and on the version 5 side each target holds its old bytes or
  // all of the new ones, with nothing else beside them.
  EXPECT_EQ(Difference(Snapshot(kOldVendor), old_tree), "");
  EXPECT_EQ(Difference(Snapshot(kNewVendor), Expand(row.NewAfter, listed)), "");
  EXPECT_EQ(Difference(Outside(), Expand(row.OutsideAfter.value_or(row.Outside), listed)), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, EndToEndTest, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.Name; });

}  // namespace
}  // namespace ostrelle::end_to_end
