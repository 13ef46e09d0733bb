#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/migration_helper.h"

namespace ostrelle::engine {
namespace {

using T = MigrationTaskStatus;
using S = MigrationStatus;

struct Combination {
  std::array<T, 3> Kinds;
  S Expected;
};

void PrintTo(const Combination& c, std::ostream* os) {
  for (const T kind : c.Kinds) *os << static_cast<int>(kind) << ' ';
}

// Makes values outside the enumerators, to show how an unknown status is treated.
T Out(int value) { return static_cast<T>(value); }

class OverallStatusTest : public testing::TestWithParam<Combination> {};

// Every arrangement of the three values over the three fields gives the same answer.
TEST_P(OverallStatusTest, DependsOnlyOnWhichValuesOccur) {
  std::array<T, 3> kinds = GetParam().Kinds;
  std::sort(kinds.begin(), kinds.end());
  do {
    MigrationResult result;
    result.VoxaStatus = kinds[0];
    result.CustomReporterStatus = kinds[1];
    result.CustomUserReportsStatus = kinds[2];
    // Neither the found flags nor the errors nor the old Status play a part.
    result.Status = S::NothingToMigrate;
    result.VoxaFound = true;
    EXPECT_EQ(MigrationHelper::GetMigrationStatus(&result), GetParam().Expected)
        << static_cast<int>(kinds[0]) << "," << static_cast<int>(kinds[1]) << ","
        << static_cast<int>(kinds[2]);
  } while (std::next_permutation(kinds.begin(), kinds.end()));
}

// The rows add up to a precedence: an unknown value gives Failed, even beside successes, and so do
// three Failed. One or two Failed give PartiallySucceeded, even with no success beside them.
// Otherwise Succeeded wins over Skipped, and Skipped over NothingToMigrate.
INSTANTIATE_TEST_SUITE_P(
    TellingCombinations, OverallStatusTest,
    testing::Values(
        Combination{{T::Succeeded, T::Succeeded, T::Succeeded}, S::Succeeded},
        Combination{{T::Succeeded, T::NothingToMigrate, T::NothingToMigrate}, S::Succeeded},
        Combination{{T::Succeeded, T::Skipped, T::NothingToMigrate}, S::Succeeded},
        Combination{{T::Skipped, T::Skipped, T::Succeeded}, S::Succeeded},
        Combination{{T::Failed, T::Succeeded, T::Succeeded}, S::PartiallySucceeded},
        Combination{{T::Failed, T::NothingToMigrate, T::NothingToMigrate}, S::PartiallySucceeded},
        Combination{{T::Failed, T::Failed, T::Skipped}, S::PartiallySucceeded},
        Combination{{T::Failed, T::Failed, T::NothingToMigrate}, S::PartiallySucceeded},
        Combination{{T::Failed, T::Failed, T::Failed}, S::Failed},
        Combination{{T::Skipped, T::Skipped, T::Skipped}, S::Skipped},
        Combination{{T::Skipped, T::NothingToMigrate, T::NothingToMigrate}, S::Skipped},
        Combination{{T::NothingToMigrate, T::NothingToMigrate, T::NothingToMigrate},
                    S::NothingToMigrate},
        Combination{{T::Failed, T::Succeeded, Out(7)}, S::Failed},
        Combination{{T::Failed, T::Succeeded, Out(-1)}, S::Failed},
        Combination{{T::Succeeded, T::Succeeded, Out(4)}, S::Failed},
        Combination{{T::Skipped, T::NothingToMigrate, Out(-2147483647 - 1)}, S::Failed}));

TEST(OverallStatus, NewRecordSucceeds) {
  const MigrationResult result;
  EXPECT_EQ(MigrationHelper::GetMigrationStatus(&result), S::Succeeded);
}

// A null record is a permitted argument and counts as a failure.
TEST(OverallStatus, NoRecordFails) {
  EXPECT_EQ(MigrationHelper::GetMigrationStatus(nullptr), S::Failed);
}

}  // namespace
}  // namespace ostrelle::engine
