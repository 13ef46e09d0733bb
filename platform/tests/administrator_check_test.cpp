#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/administrator.h"
#include "platform/error.h"
#include "tests/support/on_windows.h"

namespace ostrelle::platform {
namespace {

// Calls that fail as a test says, and a log of the calls made, in order.
class ScriptedTokenCalls final : public TokenCalls {
 public:
  std::map<std::string, long> Errors;
  TokenKind Kind = TokenKind::Primary;
  bool Member = true;
  std::vector<std::string> Log;

  long OpenThreadToken(bool open_as_self) override {
    return Call(open_as_self ? "OpenThreadToken(self)" : "OpenThreadToken(not self)");
  }
  long OpenProcessToken() override { return Call("OpenProcessToken"); }
  long QueryTokenKind(TokenKind& k) override {
    k = Kind;
    return Call("TokenType");
  }
  long QueryImpersonationLevel() override { return Call("TokenImpersonationLevel"); }
  long DuplicateForIdentification() override { return Call("DuplicateTokenEx"); }
  long CheckAdministratorsMembership(bool& is_member) override {
    is_member = Member;
    return Call("CheckTokenMembership");
  }

 private:
  long Call(const std::string& name) {
    Log.push_back(name);
    const auto error = Errors.find(name);
    return error == Errors.end() ? 0 : error->second;
  }
};

using Names = std::vector<std::string>;

TEST(AdministratorCheck, AThreadThatImpersonatesIsTestedWithItsOwnToken) {
  ScriptedTokenCalls calls;
  calls.Kind = TokenKind::Impersonation;
  EXPECT_TRUE(CheckAdministratorMembership(calls));
  EXPECT_EQ(calls.Log, (Names{"OpenThreadToken(self)", "TokenType", "TokenImpersonationLevel",
                              "CheckTokenMembership"}));

  calls.Log.clear();
  calls.Member = false;
  calls.Errors = {{"OpenThreadToken(self)", kErrorAccessDenied}};
  EXPECT_FALSE(CheckAdministratorMembership(calls));
  EXPECT_EQ(calls.Log, (Names{"OpenThreadToken(self)", "OpenThreadToken(not self)", "TokenType",
                              "TokenImpersonationLevel", "CheckTokenMembership"}));
}

TEST(AdministratorCheck, WithoutAThreadTokenTheProcessTokenIsDuplicatedAndTested) {
  ScriptedTokenCalls calls;
  calls.Errors = {{"OpenThreadToken(self)", kErrorNoToken},
                  {"OpenThreadToken(not self)", kErrorNoToken}};
  EXPECT_TRUE(CheckAdministratorMembership(calls));
  EXPECT_EQ(calls.Log,
            (Names{"OpenThreadToken(self)", "OpenThreadToken(not self)", "OpenProcessToken",
                   "TokenType", "DuplicateTokenEx", "CheckTokenMembership"}));
  calls.Member = false;
  EXPECT_FALSE(CheckAdministratorMembership(calls));
}

struct FailureCase {
  const char* Call;
  long Error;
};

// GoogleTest finds this by the argument's type and shows a case as "TokenType 87" instead of raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.Call << " " << c.Error; }

class AdministratorCheckFailure : public testing::TestWithParam<FailureCase> {};

// Every call that can fail the check, on the road that reaches it.
TEST_P(AdministratorCheckFailure, AccessDeniedIsNoAndAnythingElseRaises) {
  const FailureCase& c = GetParam();
  ScriptedTokenCalls calls;
  calls.Errors = {{"OpenThreadToken(self)", kErrorNoToken}, {c.Call, c.Error}};
  if (std::string(c.Call) != "OpenThreadToken(not self)") {
    calls.Errors["OpenThreadToken(not self)"] = kErrorNoToken;
  }
  if (std::string(c.Call) == "TokenImpersonationLevel") {
    calls.Kind = TokenKind::Impersonation;
    calls.Errors.erase("OpenThreadToken(self)");
  }
  if (c.Error == kErrorAccessDenied) {
    EXPECT_FALSE(CheckAdministratorMembership(calls));
  } else {
    try {
      CheckAdministratorMembership(calls);
      FAIL() << "no error";
    } catch (const SystemError& error) {
      EXPECT_EQ(error.Code(), c.Error);
      EXPECT_EQ(error.what(), SystemMessage(c.Error));
    }
  }
  // Nothing is called after the failing call.
  EXPECT_EQ(calls.Log.back(), c.Call);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, AdministratorCheckFailure,
    testing::Values(FailureCase{"OpenThreadToken(not self)", kErrorAccessDenied},
                    FailureCase{"OpenThreadToken(not self)", 6},
                    FailureCase{"OpenProcessToken", kErrorAccessDenied},
                    FailureCase{"OpenProcessToken", 8},
                    FailureCase{"TokenType", kErrorAccessDenied}, FailureCase{"TokenType", 87},
                    FailureCase{"TokenImpersonationLevel", 87},
                    FailureCase{"DuplicateTokenEx", kErrorAccessDenied},
                    FailureCase{"DuplicateTokenEx", 1450},
                    FailureCase{"CheckTokenMembership", kErrorAccessDenied},
                    FailureCase{"CheckTokenMembership", 1337}));

TEST(AdministratorCheck, RunsOnThisSystem) {
  if (!testing_support::OnWindows()) GTEST_SKIP() << "there are no Windows tokens here";
  // Wine's user is an administrator whose process holds the group enabled.
  EXPECT_TRUE(IsRunningAsAdministrator());
}

}  // namespace
}  // namespace ostrelle::platform
