// The built tool as a child process, for what the end-to-end table cannot do: the native
// tool's refusal, a console at standard input, Ctrl+C, and the width of a console. The rows
// of the table (tests/end_to_end) run everything else through the real exe under Wine.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/help_text.h"
#include "platform/error.h"
#include "tests/support/child_process.h"
#include "tests/support/on_windows.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::cli {
namespace {

namespace child_process = testing_support::child_process;
using child_process::ChildOptions;
using child_process::ChildResult;
using child_process::RunChild;
using child_process::Terminal;
using child_process::ToolPath;
using testing_support::OnWindows;

// Ends in the "[y/N] " that AskYesNo appends, with no line end, so the next output follows on the
// same line.
constexpr std::string_view kQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n): [y/N] ";

// The tool run as a user runs it: the native build here, the Windows build under Wine, where
// nothing is found to migrate.
class ToolProcessTest : public testing_support::StoredLocationsTest {
 protected:
  static ChildResult Tool(const std::vector<std::string>& arguments,
                          const ChildOptions& options = {}) {
    return RunChild(ToolPath(), arguments, options);
  }
};

TEST_F(ToolProcessTest, OffWindowsTheToolRefusesWith6) {
  if (OnWindows()) GTEST_SKIP() << "the tool runs here";
  const ChildResult result = Tool({"--skip-voxa"});
  EXPECT_EQ(result.ExitCode, kExitUnsupportedOperatingSystem);
  EXPECT_EQ(result.Output, "This tool is only supported on Windows.\r\n");
  EXPECT_EQ(result.Error, "");

  // The refusal cannot be written: nothing catches that error, which is reported by its
  // message alone.
  const ChildResult unwritten = Tool({}, {.Input = "n\n", .ReadOnlyOutput = true});
  EXPECT_EQ(unwritten.ExitCode, kExitUncaughtError);
  EXPECT_EQ(unwritten.Error, platform::SystemMessage(EBADF) + "\r\n");
}

TEST_F(ToolProcessTest, CtrlZAtTheConsoleIsTheEndOfInput) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here before it asks";
  // Typed at the console: an answer it does not take, then Ctrl+Z and Enter. The "n" after
  // them is never read; it only keeps a tool that took Ctrl+Z for an answer from waiting.
  const ChildResult result =
      Tool({}, {.Input = "maybe\r\x1a\rn\r", .TerminalStream = Terminal::OnStandardInput});
  EXPECT_EQ(result.ExitCode, kExitNothingToMigrate);
  EXPECT_EQ(result.Output, std::string(kQuestion) +
                               "Invalid response 'maybe'. Please answer 'y' or 'n' or CTRL+C to "
                               "exit.\r\n" +
                               std::string(kQuestion));
  EXPECT_EQ(result.Error, "");
}

TEST_F(ToolProcessTest, CtrlCAtTheQuestionEndsTheProcessAtOnce) {
  if (!OnWindows()) GTEST_SKIP() << "the tool refuses to run here before it asks";
  const ChildResult result = Tool({}, {.InterruptAfter = std::string(kQuestion)});
  if (!result.InterruptDelivered) GTEST_SKIP() << "no console here carries Ctrl+C";
  // The system's default handling ends it: no further line, and not the 3 of a "no".
  EXPECT_EQ(result.Output, kQuestion);
  EXPECT_EQ(result.Error, "");
  EXPECT_NE(result.ExitCode, kExitNothingToMigrate);
}

struct WidthCase {
  Terminal Stream;
  int Columns;
  int Width;
};

TEST_F(ToolProcessTest, HelpWrapsAtTheConsolesWidth) {
  // Standard output is a pipe, so the width comes from standard error, else standard input;
  // with no console at all the help is 80 columns wide.
  for (const WidthCase c :
       {WidthCase{Terminal::None, 0, 80}, WidthCase{Terminal::OnStandardError, 50, 50},
        WidthCase{Terminal::OnStandardInput, 50, 50}, WidthCase{Terminal::OnStandardInput, 64, 64},
        WidthCase{Terminal::OnStandardError, 0, 80}}) {
    // A Windows console is at least one column wide.
    if (c.Stream != Terminal::None && c.Columns <= 0 && OnWindows()) continue;
    const ChildResult result =
        Tool({"-?"}, {.TerminalStream = c.Stream, .TerminalColumns = c.Columns});
    EXPECT_EQ(result.ExitCode, kExitSucceeded);
    EXPECT_EQ(result.Output, HelpText(c.Width)) << c.Columns;
    EXPECT_EQ(result.Error, "");
  }
  const ChildResult result =
      Tool({"-?"}, {.TerminalStream = Terminal::OnStandardInput, .TerminalColumns = 50});
  EXPECT_NE(result.Output.find("  --skip-voxa             Skip VOXA template\r\n"
                               "                          migration\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace ostrelle::cli
