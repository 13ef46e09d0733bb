#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/migration_result.h"

namespace ostrelle::engine {
namespace {

// Wraps the message in an exception_ptr without throwing here, the form in which a record stores a
// kind's error.
std::exception_ptr ErrorWith(const std::string& message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

struct SummaryCase {
  const char* Name;
  MigrationResult Result;
  std::string Expected;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.Name; }

// Starts from a default record, so a case sets only what differs; fields left alone keep their
// defaults, such as Succeeded for Status.
MigrationResult With(auto change) {
  MigrationResult result;
  change(result);
  return result;
}

class SummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, ComposesTheLinesInOrder) {
  EXPECT_EQ(GetParam().Result.ToString(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryTest,
    testing::Values(
        SummaryCase{"NewRecord", MigrationResult{}, "Migration succeeded\r\n"},
        SummaryCase{"AllSkipped", With([](MigrationResult& r) {
                      r.Status = MigrationStatus::Skipped;
                      r.VoxaFound = r.CustomReporterFound = r.CustomUserReportsFound = true;
                      r.VoxaStatus = r.CustomReporterStatus = r.CustomUserReportsStatus =
                          MigrationTaskStatus::Skipped;
                    }),
                    "Migration skipped\r\n"
                    "VOXA Migration skipped\r\n"
                    "Custom Reporter Migration skipped\r\n"
                    "Custom User Reports Migration skipped\r\n"},
        SummaryCase{"TemplatesFailedReporterCopiedReportsAbsent", With([](MigrationResult& r) {
                      r.Status = MigrationStatus::PartiallySucceeded;
                      r.VoxaFound = true;
                      r.VoxaStatus = MigrationTaskStatus::Failed;
                      r.VoxaException = ErrorWith("Access to the path 'x' is denied.");
                      r.CustomReporterFound = true;
                      r.CustomUserReportsStatus = MigrationTaskStatus::NothingToMigrate;
                    }),
                    "Migration partially succeeded\r\n"
                    "VOXA Migration failed\r\n"
                    "VOXA Migration Exception: Access to the path 'x' is denied.\r\n"
                    "Custom Reporter Migration succeeded\r\n"},
        SummaryCase{"EveryKindFailed", With([](MigrationResult& r) {
                      r.Status = MigrationStatus::Failed;
                      r.VoxaFound = r.CustomReporterFound = r.CustomUserReportsFound = true;
                      r.VoxaStatus = r.CustomReporterStatus = r.CustomUserReportsStatus =
                          MigrationTaskStatus::Failed;
                      r.VoxaException = ErrorWith("one");
                      r.CustomReporterException = ErrorWith("two");
                      r.CustomUserReportsException = ErrorWith("three");
                    }),
                    "Migration failed\r\n"
                    "VOXA Migration failed\r\n"
                    "VOXA Migration Exception: one\r\n"
                    "Custom Reporter Migration failed\r\n"
                    "Custom Reporter Migration Exception: two\r\n"
                    "Custom User Reports Migration failed\r\n"
                    "Custom User Reports Migration Exception: three\r\n"},
        SummaryCase{"MaterialGoneBeforeItsMigration", With([](MigrationResult& r) {
                      r.CustomUserReportsStatus = MigrationTaskStatus::NothingToMigrate;
                    }),
                    "Migration succeeded\r\n"},
        SummaryCase{"ErrorWithoutFoundFlagIsNotShown", With([](MigrationResult& r) {
                      r.CustomReporterStatus = MigrationTaskStatus::Failed;
                      r.CustomReporterException = ErrorWith("hidden");
                    }),
                    "Migration succeeded\r\n"},
        SummaryCase{"MessageSpanningLinesKeptWhole", With([](MigrationResult& r) {
                      r.CustomUserReportsFound = true;
                      r.CustomUserReportsStatus = MigrationTaskStatus::Failed;
                      r.CustomUserReportsException = ErrorWith(" first\r\nsecond\n");
                    }),
                    "Migration succeeded\r\n"
                    "Custom User Reports Migration failed\r\n"
                    "Custom User Reports Migration Exception:  first\r\nsecond\n\r\n"},
        SummaryCase{"EmptyMessageGivesThePrefixAlone", With([](MigrationResult& r) {
                      r.VoxaFound = true;
                      r.VoxaStatus = MigrationTaskStatus::Failed;
                      r.VoxaException = ErrorWith("");
                    }),
                    "Migration succeeded\r\n"
                    "VOXA Migration failed\r\n"
                    "VOXA Migration Exception: \r\n"},
        SummaryCase{"NothingToMigrateInBothEnumerations", With([](MigrationResult& r) {
                      r.Status = MigrationStatus::NothingToMigrate;
                      r.VoxaFound = true;
                      r.VoxaStatus = MigrationTaskStatus::NothingToMigrate;
                    }),
                    "Migration skipped - nothing to migrate\r\n"
                    "VOXA Migration skipped - nothing to migrate\r\n"},
        SummaryCase{"ValuesOutsideTheMembersPrintFailed", With([](MigrationResult& r) {
                      r.Status = static_cast<MigrationStatus>(7);
                      r.VoxaFound = r.CustomReporterFound = r.CustomUserReportsFound = true;
                      r.VoxaStatus = static_cast<MigrationTaskStatus>(4);
                      r.CustomReporterStatus = static_cast<MigrationTaskStatus>(-1);
                      r.CustomUserReportsStatus = MigrationTaskStatus::Skipped;
                    }),
                    "Migration failed\r\n"
                    "VOXA Migration failed\r\n"
                    "Custom Reporter Migration failed\r\n"
                    "Custom User Reports Migration skipped\r\n"}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return info.param.Name; });

// A plain TEST can share the name SummaryTest because the parameterised cases register as
// Cases/SummaryTest.
TEST(SummaryTest, OverallSkippedAndNegativeStatusWords) {
  MigrationResult result;
  result.Status = MigrationStatus::Skipped;
  EXPECT_EQ(result.ToString(), "Migration skipped\r\n");
  result.Status = static_cast<MigrationStatus>(-1);
  EXPECT_EQ(result.ToString(), "Migration failed\r\n");
}

// An error that is no std::exception has no message to show, and must not escape the summary.
TEST(SummaryTest, AnErrorWithoutAMessageGivesThePrefixAlone) {
  MigrationResult result;
  result.CustomReporterFound = true;
  result.CustomReporterStatus = MigrationTaskStatus::Failed;
  result.CustomReporterException = std::make_exception_ptr(42);
  EXPECT_EQ(result.ToString(),
            "Migration succeeded\r\n"
            "Custom Reporter Migration failed\r\n"
            "Custom Reporter Migration Exception: \r\n");
}

}  // namespace
}  // namespace ostrelle::engine
