#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/execution_environment.h"
#include "cli/exit_codes.h"
#include "cli/program.h"
#include "engine/migration_helper.h"
#include "platform/cancellation.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/output_capture.h"
#include "platform/path.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::cli {
namespace {

using engine::MigrationHelper;
using platform::OperatingSystem;
using testing_support::Disk;

// Ends in the hint "[y/N] ", which AskYesNo adds to the handler's text, and has no line end.
constexpr std::string_view kQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n): [y/N] ";
constexpr std::string_view kRightsLine =
    "This tool requires administrator privileges to run. Please restart the tool as "
    "administrator.\r\n";
constexpr std::string_view kPlatformLine = "This tool is only supported on Windows.\r\n";
constexpr std::string_view kCancelledLine = "Migration cancelled.\r\n";

// The machine as the handler sees it, with a log of what it was asked.
struct FakeMachine {
  std::vector<OperatingSystem> Systems = {OperatingSystem::Windows};
  bool Admin = true;
  std::deque<std::optional<std::string>> Answers;
  // Reads that Ctrl+C breaks off before the answers are read.
  int InterruptedReads = 0;
  std::function<void()> OnAdminCheck = [] {};
  std::function<void()> OnRead = [] {};
  std::vector<std::string> Asked;

  ExecutionEnvironment Environment() {
    return {.IsOperatingSystem =
                [this](OperatingSystem system) {
                  Asked.push_back("system " + std::to_string(static_cast<int>(system)));
                  return std::find(Systems.begin(), Systems.end(), system) != Systems.end();
                },
            .IsRunningAsAdmin =
                [this] {
                  Asked.push_back("admin");
                  OnAdminCheck();
                  return Admin;
                },
            .Console = {.ReadLine =
                            [this] {
                              Asked.push_back("read");
                              OnRead();
                              if (InterruptedReads > 0) {
                                --InterruptedReads;
                                return platform::InputLine{platform::InputKind::Interrupted};
                              }
                              std::optional<std::string> answer = Answers.front();
                              Answers.pop_front();
                              if (!answer) return platform::InputLine{};
                              return platform::InputLine{platform::InputKind::Line, *answer};
                            },
                        .PauseAfterInterrupt = [this] { Asked.push_back("pause"); },
                        .IsCursorVisible = [] { return true; },
                        .SetCursorVisible = [](bool) {}}};
  }
};

// How often each skip switch was given.
struct Switches {
  int Voxa = 0;
  int CustomReporter = 0;
  int UserReports = 0;
};

class ExecuteHandlerTest : public testing_support::StoredLocationsTest {
 protected:
  // All three kinds of version 4 material.
  static void PutAllKinds() {
    Put(MigrationHelper::OldVoxaTemplates(), "<templates/>");
    Put(platform::JoinPath(MigrationHelper::OldCustomReporterTemplatesDirectory(), "a.rpt"));
    Put(platform::JoinPath(MigrationHelper::OldCustomUserReportsDirectory(), "b.rpt"));
  }

  // Repeats the spelling as the parser would record it; 0 times gives an empty record, which
  // counts as not given.
  static SwitchRecord Given(int times, const char* name) {
    return SwitchRecord{std::vector<std::string>(static_cast<std::size_t>(times), name)};
  }

  std::int32_t Run(Switches switches = {}, std::stop_token token = {},
                   platform::OutputCapture::WriteObserver observer = {}) {
    const ScopedExecutionEnvironment environment(machine_.Environment());
    platform::OutputCapture capture(std::move(observer));
    // What was written counts also when the run ends with an error.
    struct Keep {
      ExecuteHandlerTest& Test;
      platform::OutputCapture& Capture;
      ~Keep() {
        Test.output_ = Capture.Output();
        Test.error_ = Capture.Error();
      }
    } keep{*this, capture};
    return SyncWait(
        Program::OnExecuteAsync(Given(switches.Voxa, "--skip-voxa"),
                                Given(switches.CustomReporter, "--skip-custom-reporter"),
                                Given(switches.UserReports, "--skip-user-reports"), token));
  }

  FakeMachine machine_;
  std::string output_;
  std::string error_;
};

TEST_F(ExecuteHandlerTest, ACancelledRunEndsAtOnce) {
  std::stop_source source;
  source.request_stop();
  EXPECT_EQ(Run({}, source.get_token()), kExitSucceeded);
  EXPECT_EQ(output_, kCancelledLine);
  EXPECT_TRUE(machine_.Asked.empty());
}

TEST_F(ExecuteHandlerTest, WindowsWithoutTheRightsIsRefused) {
  machine_.Admin = false;
  PutAllKinds();
  EXPECT_EQ(Run(), kExitInsufficientPermissions);
  EXPECT_EQ(output_, kRightsLine);
  EXPECT_EQ(machine_.Asked,
            (std::vector<std::string>{"system 0", "admin", "system 1", "system 2"}));
}

TEST_F(ExecuteHandlerTest, LinuxAndMacOSAreRefusedWithoutARightsCheck) {
  for (const OperatingSystem system : {OperatingSystem::Linux, OperatingSystem::MacOS}) {
    machine_.Systems = {system};
    machine_.Asked.clear();
    EXPECT_EQ(Run(), kExitUnsupportedOperatingSystem);
    EXPECT_EQ(output_, kPlatformLine);
    EXPECT_EQ(std::count(machine_.Asked.begin(), machine_.Asked.end(), "admin"), 0);
  }
}

TEST_F(ExecuteHandlerTest, RightsAndPlatformBothFailingEndWithThePlatform) {
  machine_.Systems = {OperatingSystem::Windows, OperatingSystem::Linux};
  machine_.Admin = false;
  EXPECT_EQ(Run(), kExitUnsupportedOperatingSystem);
  EXPECT_EQ(output_, std::string(kRightsLine) + std::string(kPlatformLine));
}

TEST_F(ExecuteHandlerTest, AnotherSystemIsNeitherCheckedNorRefused) {
  machine_.Systems = {OperatingSystem::Other};
  machine_.Answers = {"n"};
  EXPECT_EQ(Run(), kExitNothingToMigrate);
  EXPECT_EQ(output_, kQuestion);
  EXPECT_EQ(std::count(machine_.Asked.begin(), machine_.Asked.end(), "admin"), 0);
}

TEST_F(ExecuteHandlerTest, NothingFoundAndNotConfirmedEndsBeforeTheMigration) {
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>("n"), std::optional<std::string>(" No "),
        std::optional<std::string>("NO"), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    machine_.Answers = {answer};
    EXPECT_EQ(Run(), kExitNothingToMigrate);
    EXPECT_EQ(output_, kQuestion);
  }
}

TEST_F(ExecuteHandlerTest, NothingFoundAndConfirmedRunsTheMigration) {
  machine_.Answers = {" Yes "};
  EXPECT_EQ(Run(), kExitSucceeded);
  EXPECT_EQ(output_, std::string(kQuestion) +
                         "Checking for migration requirements...\r\n"
                         "Migration succeeded\r\n"
                         "\r\n");
}

TEST_F(ExecuteHandlerTest, AnInvalidAnswerIsAskedAgain) {
  machine_.Answers = {"Maybe", "n"};
  EXPECT_EQ(Run(), kExitNothingToMigrate);
  EXPECT_EQ(output_, std::string(kQuestion) +
                         "Invalid response 'maybe'. Please answer 'y' or 'n' or CTRL+C to "
                         "exit.\r\n" +
                         std::string(kQuestion));
}

// Ctrl+C at the question leaves the ending to the console's handling of the key: the run
// goes on waiting for an answer, and never ends with the 3 of a "no".
TEST_F(ExecuteHandlerTest, AnInterruptedReadAtTheQuestionIsNoAnswer) {
  machine_.InterruptedReads = 1;
  machine_.Answers = {"y"};
  EXPECT_EQ(Run(), kExitSucceeded);
  EXPECT_EQ(output_, std::string(kQuestion) +
                         "Checking for migration requirements...\r\n"
                         "Migration succeeded\r\n"
                         "\r\n");
  EXPECT_EQ(std::vector<std::string>(machine_.Asked.end() - 3, machine_.Asked.end()),
            (std::vector<std::string>{"read", "pause", "read"}));
}

TEST_F(ExecuteHandlerTest, FoundMaterialIsMigratedWithoutAQuestion) {
  Put(MigrationHelper::OldVoxaTemplates(), "<templates/>");
  EXPECT_EQ(Run(), kExitSucceeded);
  EXPECT_EQ(std::count(machine_.Asked.begin(), machine_.Asked.end(), "read"), 0);
  EXPECT_TRUE(output_.starts_with("Checking for migration requirements...\r\n")) << output_;
  // The summary, and an empty line after it.
  EXPECT_TRUE(output_.ends_with("\r\nMigration succeeded\r\nVOXA Migration succeeded\r\n\r\n"))
      << output_;
  EXPECT_EQ(testing_support::ReadFileBytes(Disk(MigrationHelper::NewVoxaTemplates())),
            "<templates/>");
}

TEST_F(ExecuteHandlerTest, EverythingSkippedEndsWith4) {
  PutAllKinds();
  // Twice is the same as once.
  EXPECT_EQ(Run({.Voxa = 2, .CustomReporter = 1, .UserReports = 2}), kExitSkipped);
  EXPECT_TRUE(
      output_.starts_with("Checking for migration requirements...\r\n"
                          "Old VOXA templates were found but we are skipping...\r\n"
                          "Old Custom Reporter templates were found but we are "
                          "skipping...\r\n"
                          "Old Custom User Reports were found but we are skipping...\r\n"
                          "Migration skipped\r\n"
                          "VOXA Migration skipped\r\n"
                          "Custom Reporter Migration skipped\r\n"
                          "Custom User Reports Migration skipped\r\n"
                          "\r\n"))
      << output_;
  EXPECT_FALSE(std::filesystem::exists(Disk(MigrationHelper::NewBaseDirectory())));
}

// A version 5 file cannot be replaced while a folder stands in its place.
TEST_F(ExecuteHandlerTest, AllKindsFailedEndsWith1) {
  PutAllKinds();
  Put(platform::JoinPath(MigrationHelper::NewVoxaTemplates(), "blocker"));
  Put(platform::JoinPath(MigrationHelper::NewCustomReporterTemplatesDirectory(), "a.rpt", "x"));
  Put(platform::JoinPath(MigrationHelper::NewCustomUserReportsDirectory(), "b.rpt", "x"));
  EXPECT_EQ(Run(), kExitFailed);
  EXPECT_NE(output_.find("Failed to migrate VOXA templates\r\n"), std::string::npos) << output_;
  EXPECT_NE(output_.find("\r\nMigration failed\r\nVOXA Migration failed\r\n"), std::string::npos)
      << output_;
  EXPECT_TRUE(output_.ends_with("\r\n\r\n"));
}

TEST_F(ExecuteHandlerTest, OneFailedKindOfTwoEndsWith2) {
  Put(MigrationHelper::OldVoxaTemplates(), "<templates/>");
  Put(platform::JoinPath(MigrationHelper::NewVoxaTemplates(), "blocker"));
  Put(platform::JoinPath(MigrationHelper::OldCustomUserReportsDirectory(), "b.rpt"));
  EXPECT_EQ(Run(), kExitPartiallySucceeded);
  EXPECT_NE(output_.find("\r\nMigration partially succeeded\r\nVOXA Migration failed\r\n"),
            std::string::npos)
      << output_;
  EXPECT_TRUE(output_.ends_with("Custom User Reports Migration succeeded\r\n\r\n")) << output_;
}

TEST_F(ExecuteHandlerTest, ACancellationErrorDuringTheRunEndsWith0) {
  machine_.OnAdminCheck = [] { throw platform::OperationCanceledError(); };
  EXPECT_EQ(Run(), kExitSucceeded);
  EXPECT_EQ(output_, kCancelledLine);

  machine_.OnAdminCheck = [] {};
  machine_.OnRead = [] { throw platform::OperationCanceledError(); };
  EXPECT_EQ(Run(), kExitSucceeded);
  EXPECT_EQ(output_, std::string(kQuestion) + std::string(kCancelledLine));
}

TEST_F(ExecuteHandlerTest, OtherErrorsPassUnchanged) {
  machine_.OnAdminCheck = [] { throw platform::SystemError("The token is gone.", 1234); };
  try {
    Run();
    FAIL() << "no error";
  } catch (const platform::SystemError& error) {
    EXPECT_STREQ(error.what(), "The token is gone.");
    EXPECT_EQ(error.Code(), 1234);
  }
  EXPECT_EQ(output_, "");
}

// Material that is gone by the time each kind looks: the run's status, and so its exit code,
// is nothing to migrate, which no answer to the question gave.
TEST_F(ExecuteHandlerTest, MaterialGoneDuringTheRunEndsWithNothingToMigrate) {
  const std::string report =
      platform::JoinPath(MigrationHelper::OldCustomUserReportsDirectory(), "b.rpt");
  Put(report);
  EXPECT_EQ(Run({}, {},
                [&](int, std::string_view bytes) {
                  if (bytes == "Old VOXA templates not found\r\n")
                    std::filesystem::remove(Disk(report));
                }),
            kExitNothingToMigrate);
  EXPECT_TRUE(
      output_.ends_with("Old Custom User Reports not found\r\n"
                        "Migration skipped - nothing to migrate\r\n"
                        "\r\n"))
      << output_;
  EXPECT_EQ(std::count(machine_.Asked.begin(), machine_.Asked.end(), "read"), 0);
}

}  // namespace
}  // namespace ostrelle::cli
