#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/execution_environment.h"
#include "cli/exit_codes.h"
#include "cli/help_text.h"
#include "platform/console.h"
#include "platform/console_screen.h"
#include "platform/output_capture.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::cli {
namespace {

using platform::OperatingSystem;

constexpr std::string_view kHint =
    "Specify --help for a list of available options and commands.\r\n";

// Nothing is found where the tool looks.
class EntryTest : public testing_support::StoredLocationsTest {
 protected:
  // The scoped environment and the capture last for this call only. Output and error text are
  // replaced by each run, while admin_checks_ adds up over the runs of one test.
  int Run(std::vector<std::string> arguments) {
    const ScopedExecutionEnvironment environment(Environment());
    platform::OutputCapture capture;
    const int code = RunEntry(std::move(arguments));
    output_ = capture.Output();
    error_ = capture.Error();
    return code;
  }

  ExecutionEnvironment Environment() {
    return {.IsOperatingSystem = [](OperatingSystem s) { return s == OperatingSystem::Windows; },
            .IsRunningAsAdmin =
                [this] {
                  ++admin_checks_;
                  admin_check_();
                  return true;
                },
            .Console = {.ReadLine = [this] { return answer_; },
                        .PauseAfterInterrupt = [] {},
                        .IsCursorVisible = [] { return true; },
                        .SetCursorVisible = [](bool) {}}};
  }

  // Takes the width the same way as the tool, so the comparison does not depend on the console's
  // width.
  static std::string Help() { return HelpText(LineWidthFrom(platform::ConsoleScreenWidth())); }

  std::function<void()> admin_check_ = [] {};
  platform::InputLine answer_ = {platform::InputKind::Line, "n"};
  int admin_checks_ = 0;
  std::string output_;
  std::string error_;
};

TEST_F(EntryTest, HelpEndsWith0AndRunsNothing) {
  for (const char* help : {"--help", "-h", "-?", "-hh", "-?h", "--help=x", "-h:x"}) {
    EXPECT_EQ(Run({help}), kExitSucceeded) << help;
    EXPECT_EQ(output_, Help()) << help;
    EXPECT_EQ(error_, "");
  }
  EXPECT_EQ(admin_checks_, 0);
}

TEST_F(EntryTest, ASwitchGivenAValueEndsWith64) {
  EXPECT_EQ(Run({"--skip-voxa=x"}), kExitUnexpectedValue);
  EXPECT_EQ(output_, kHint);
  EXPECT_EQ(error_, "Unexpected value 'x' for option 'skip-voxa'\r\n");
  EXPECT_EQ(admin_checks_, 0);

  EXPECT_EQ(Run({"--skip-user-reports="}), kExitUnexpectedValue);
  EXPECT_EQ(error_, "Unexpected value '' for option 'skip-user-reports'\r\n");
}

TEST_F(EntryTest, TheFirstOfHelpAndAFailingSwitchWins) {
  EXPECT_EQ(Run({"--help", "--skip-voxa:x"}), kExitSucceeded);
  EXPECT_EQ(output_, Help());
  EXPECT_EQ(Run({"--skip-voxa:x", "--help"}), kExitUnexpectedValue);
  EXPECT_EQ(output_, kHint);
}

TEST_F(EntryTest, IgnoredArgumentsLetTheRunGoOn) {
  EXPECT_EQ(Run({"--HELP", "-H", "--Skip-Voxa", "/?", "@file", "-", "", "-hx", "--", "-h"}),
            kExitNothingToMigrate);
  EXPECT_EQ(output_, "Nothing was found that we can migrate. Continue anyway? (y/n): [y/N] ");
  EXPECT_EQ(admin_checks_, 1);
}

TEST_F(EntryTest, AnUncaughtErrorIsReportedByItsMessageAlone) {
  admin_check_ = [] { throw std::runtime_error("The token is gone."); };
  EXPECT_EQ(Run({}), kExitUncaughtError);
  EXPECT_EQ(output_, "");
  EXPECT_EQ(error_, "The token is gone.\r\n");

  // An int carries no message, so a fixed text must appear.
  admin_check_ = [] { throw 42; };
  EXPECT_EQ(Run({}), kExitUncaughtError);
  EXPECT_EQ(output_, "");
  EXPECT_EQ(error_, "An unknown error ended the run.\r\n");
}

}  // namespace
}  // namespace ostrelle::cli
