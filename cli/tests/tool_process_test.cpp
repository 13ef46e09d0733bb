#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/help_text.h"
#include "engine/migration_helper.h"
#include "platform/error.h"
#include "platform/path.h"
#include "tests/support/child_process.h"
#include "tests/support/on_windows.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::cli {
namespace {

namespace child_process = testing_support::child_process;
using child_process::ChildOptions;
using child_process::ChildResult;
using child_process::RunChild;
using child_process::Terminal;
using child_process::ToolPath;
using engine::MigrationHelper;
using testing_support::Disk;
using testing_support::OnWindows;

constexpr std::string_view kQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n): [y/N] ";

// The tool run as a user runs it: the native build here, the Windows build under Wine.
class ToolProcessTest : public testing_support::StoredLocationsTest {
 protected:
  static ChildResult Tool(const std::vector<std::string>& arguments,
                          const ChildOptions& options = {}) {
    return RunChild(ToolPath(), arguments, options);
  }
};

TEST_F(ToolProcessTest, HelpWithNoConsoleIs80ColumnsWide) {
  const ChildResult result = Tool({"--help"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, HelpText(80));
  EXPECT_EQ(result.Error, "");
}

TEST_F(ToolProcessTest, ASwitchGivenAValueEndsWith64) {
  const ChildResult result = Tool({"--skip-custom-reporter=\xC3\x9C\x62\x65r", "--help"});
  EXPECT_EQ(result.ExitCode, kExitUnexpectedValue);
  EXPECT_EQ(result.Output, "Specify --help for a list of available options and commands.\r\n");
  // Letters outside ASCII arrive whole.
  EXPECT_EQ(result.Error,
            "Unexpected value '\xC3\x9C\x62\x65r' for option 'skip-custom-reporter'\r\n");

  // The hint cannot be written: the usage error is still what the run ends on.
  const ChildResult unwritten = Tool({"--skip-voxa=yes"}, {.ReadOnlyOutput = true});
  EXPECT_EQ(unwritten.ExitCode, kExitUnexpectedValue);
  EXPECT_EQ(unwritten.Error, "Unexpected value 'yes' for option 'skip-voxa'\r\n");
}

TEST_F(ToolProcessTest, OffWindowsTheToolRefusesWith6) {
  if (OnWindows()) GTEST_SKIP() << "the tool runs here";
  const ChildResult result = Tool({"--skip-voxa"});
  EXPECT_EQ(result.ExitCode, 6);
  EXPECT_EQ(result.Output, "This tool is only supported on Windows.\r\n");
  EXPECT_EQ(result.Error, "");
}

TEST_F(ToolProcessTest, NothingFoundIsAnsweredThroughStandardInput) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here before it asks";
  ChildResult result = Tool({}, {.Input = "Maybe\r\n n\r\n"});
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Output, std::string(kQuestion) +
                               "Invalid response 'maybe'. Please answer 'y' or 'n' or CTRL+C to "
                               "exit.\r\n" +
                               std::string(kQuestion));

  result = Tool({}, {.Input = ""});
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Output, kQuestion);

  result = Tool({"--skip-voxa", "--skip-voxa"}, {.Input = "yes\n"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, std::string(kQuestion) +
                               "Checking for migration requirements...\r\n"
                               "Migration succeeded\r\n"
                               "\r\n");
  EXPECT_EQ(result.Error, "");
}

TEST_F(ToolProcessTest, CtrlZAtTheConsoleIsTheEndOfInput) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here before it asks";
  // Typed at the console: an answer it does not take, then Ctrl+Z and Enter. The "n" after
  // them is never read; it only keeps a tool that took Ctrl+Z for an answer from waiting.
  const ChildResult result =
      Tool({}, {.Input = "maybe\r\x1a\rn\r", .TerminalStream = Terminal::OnStandardInput});
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Output, std::string(kQuestion) +
                               "Invalid response 'maybe'. Please answer 'y' or 'n' or CTRL+C to "
                               "exit.\r\n" +
                               std::string(kQuestion));
  EXPECT_EQ(result.Error, "");
}

TEST_F(ToolProcessTest, AMigrationRunsAndEndsWithItsStatus) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here";
  Put(MigrationHelper::OldVoxaTemplates(), "<templates/>");
  Put(platform::JoinPath(MigrationHelper::OldCustomReporterTemplatesDirectory(), "a.rpt"));
  Put(platform::JoinPath(MigrationHelper::OldCustomUserReportsDirectory(), "b.rpt"));
  ChildResult result = Tool({"--skip-voxa", "--skip-custom-reporter", "--skip-user-reports"});
  EXPECT_EQ(result.ExitCode, 4);
  result = Tool({"--skip-custom-reporter"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(
      result.Output.ends_with("Migration succeeded\r\n"
                              "VOXA Migration succeeded\r\n"
                              "Custom Reporter Migration skipped\r\n"
                              "Custom User Reports Migration succeeded\r\n"
                              "\r\n"))
      << result.Output;
  EXPECT_EQ(testing_support::ReadFileBytes(Disk(MigrationHelper::NewVoxaTemplates())),
            "<templates/>");
}

TEST_F(ToolProcessTest, AnUncaughtErrorIsReportedByItsMessageAlone) {
  // Standard output that cannot be written to: the first line fails, and nothing catches it.
  const ChildResult result = Tool({}, {.Input = "n\n", .ReadOnlyOutput = true});
  EXPECT_EQ(result.ExitCode, kExitUncaughtError);
  const long code = OnWindows() ? 5 : 9;  // access denied; bad file descriptor
  EXPECT_EQ(result.Error, platform::SystemMessage(code) + "\r\n");
}

TEST_F(ToolProcessTest, AnUncaughtErrorOfTheRunIsReportedToo) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here";
  // A file where the version 5 base folder's parent should be: the folder cannot be made.
  Put(MigrationHelper::OldVoxaTemplates());
  Put(*platform::ParentDirectoryOf(MigrationHelper::NewBaseDirectory()));
  const ChildResult result = Tool({});
  EXPECT_EQ(result.ExitCode, kExitUncaughtError);
  EXPECT_FALSE(result.Error.empty());
  EXPECT_EQ(result.Error.find('\n'), result.Error.size() - 1) << result.Error;
  EXPECT_EQ(result.Output.find("Migration "), std::string::npos) << result.Output;
}

TEST_F(ToolProcessTest, CtrlCAtTheQuestionEndsTheProcessAtOnce) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here before it asks";
  const ChildResult result = Tool({}, {.InterruptAfter = std::string(kQuestion)});
  if (!result.InterruptDelivered) GTEST_SKIP() << "no console here carries Ctrl+C";
  // The system's default handling ends it: no further line, and not the 3 of a "no".
  EXPECT_EQ(result.Output, kQuestion);
  EXPECT_EQ(result.Error, "");
  EXPECT_NE(result.ExitCode, 3);
}

struct WidthCase {
  Terminal Stream;
  int Columns;
};

TEST_F(ToolProcessTest, HelpWrapsAtTheConsolesWidth) {
  // Standard output is a pipe, so the width comes from standard error, else standard input.
  for (const WidthCase c :
       {WidthCase{Terminal::OnStandardError, 50}, WidthCase{Terminal::OnStandardInput, 50},
        WidthCase{Terminal::OnStandardInput, 64}, WidthCase{Terminal::OnStandardError, 0}}) {
    // A Windows console is at least one column wide.
    if (c.Columns <= 0 && OnWindows()) continue;
    const ChildResult result =
        Tool({"-?"}, {.TerminalStream = c.Stream, .TerminalColumns = c.Columns});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, HelpText(c.Columns > 0 ? c.Columns : 80)) << c.Columns;
  }
  const ChildResult result =
      Tool({"-?"}, {.TerminalStream = Terminal::OnStandardInput, .TerminalColumns = 50});
  EXPECT_NE(result.Output.find("  --skip-voxa             Skip VOXA template\r\n"
                               "                          migration\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace ostrelle::cli
