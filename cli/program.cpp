#include "cli/program.h"

#include <utility>

#include "cli/execution_environment.h"
#include "cli/exit_codes.h"
#include "cli/help_text.h"
#include "cli/yes_no_question.h"
#include "engine/migration_helper.h"
#include "platform/cancellation.h"
#include "platform/console.h"
#include "platform/console_interrupt.h"
#include "platform/console_screen.h"
#include "platform/error.h"

namespace ostrelle::cli {

namespace {

using engine::MigrationHelper;
using engine::MigrationResult;
using platform::OperatingSystem;
using platform::WriteLine;

constexpr std::string_view kCancelledLine = "Migration cancelled.";
constexpr std::string_view kRightsLine =
    "This tool requires administrator privileges to run. Please restart the tool as "
    "administrator.";
constexpr std::string_view kPlatformLine = "This tool is only supported on Windows.";
constexpr std::string_view kNothingFoundQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n):";

}  // namespace

Task<std::int32_t> Program::Main(std::vector<std::string> args) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (parsed.Failure) {
    // The run ends on the malformed switch whether or not the hint could be written.
    try {
      WriteLine(kHelpHintLine);
    } catch (const platform::SystemError&) {
    }
    throw UnexpectedValueError(*parsed.Failure);
  }
  if (parsed.HelpRequested) {
    platform::Write(HelpText(LineWidthFrom(platform::ConsoleScreenWidth())));
    co_return kExitSucceeded;
  }
  std::stop_source cancellation;
  // Registered for exactly as long as the run below: its frame ends when the run has
  // completed, with or without an error.
  const platform::ConsoleInterruptHandler interrupt(cancellation);
  co_return co_await OnExecuteAsync(parsed.SkipVoxa, parsed.SkipCustomReporter,
                                    parsed.SkipUserReports, cancellation.get_token());
}

Task<std::int32_t> Program::OnExecuteAsync(SwitchRecord skipVoxaOption,
                                           SwitchRecord skipCustomReporterOption,
                                           SwitchRecord skipUserReportsOption,
                                           std::stop_token token) {
  if (token.stop_requested()) {
    WriteLine(kCancelledLine);
    co_return kExitSucceeded;
  }
  try {
    const ExecutionEnvironment environment = CurrentExecutionEnvironment();
    const auto& runs_on = environment.IsOperatingSystem;

    // The rights are checked before the platform, and a refusal for want of rights waits
    // until the platform has had its say.
    bool refused = false;
    if (runs_on(OperatingSystem::Windows) && !IsRunningAsAdmin()) {
      WriteLine(kRightsLine);
      refused = true;
    }
    if (runs_on(OperatingSystem::Linux) || runs_on(OperatingSystem::MacOS)) {
      WriteLine(kPlatformLine);
      co_return kExitUnsupportedOperatingSystem;
    }
    if (refused) co_return kExitInsufficientPermissions;

    if (!MigrationHelper::NeedsMigration() &&
        !AskYesNo(kNothingFoundQuestion, environment.Console)) {
      co_return kExitNothingToMigrate;
    }

    const MigrationResult result = co_await MigrationHelper::MigrateAsync(
        skipVoxaOption.WasGiven(), skipCustomReporterOption.WasGiven(),
        skipUserReportsOption.WasGiven());
    WriteLine(result.ToString());
    co_return ExitCodeOf(result.Status);
  } catch (const platform::OperationCanceledError&) {
    WriteLine(kCancelledLine);
    co_return kExitSucceeded;
  }
}

bool Program::IsRunningAsAdmin() { return CurrentExecutionEnvironment().IsRunningAsAdmin(); }

}  // namespace ostrelle::cli
