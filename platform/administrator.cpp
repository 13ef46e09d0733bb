#include "platform/administrator.h"

#include "platform/error.h"

namespace ostrelle::platform {

namespace {

// The thread's own token when it impersonates, else the process's.
long OpenToken(TokenCalls& calls) {
  if (calls.OpenThreadToken(true) == 0) return 0;
  const long error = calls.OpenThreadToken(false);
  if (error != kErrorNoToken) return error;
  return calls.OpenProcessToken();
}

// CheckTokenMembership wants an impersonation token, so a primary one is duplicated.
long PrepareTokenForTest(TokenCalls& calls) {
  TokenKind kind = TokenKind::Primary;
  if (const long error = calls.QueryTokenKind(kind)) return error;
  if (kind == TokenKind::Primary) return calls.DuplicateForIdentification();
  return calls.QueryImpersonationLevel();
}

}  // namespace

bool CheckAdministratorMembership(TokenCalls& calls) {
  long error = OpenToken(calls);
  if (error == 0) error = PrepareTokenForTest(calls);
  bool is_member = false;
  if (error == 0) error = calls.CheckAdministratorsMembership(is_member);
  if (error == 0) return is_member;
  if (error == kErrorAccessDenied) return false;
  throw SystemError(SystemMessage(error), error);
}

}  // namespace ostrelle::platform
