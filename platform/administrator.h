#pragma once

namespace ostrelle::platform {

// Whether the built-in Administrators group (S-1-5-32-544) is present and enabled in the
// token of the calling thread, or of the process when the thread has no token of its own.
// Access denied on the way counts as no; any other failing call raises a SystemError with
// the Windows error code and the system's text for it. Always false off Windows.
bool IsRunningAsAdministrator();

// The Windows error codes the check gives a meaning to.
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorNoToken = 1008;

enum class TokenKind { Primary, Impersonation };

// The Windows calls the check makes, one member each, so that their order and the handling
// of their failures can be tested anywhere. Each returns 0 on success or the error code of
// the failed call. An implementation keeps the token it opened and the duplicate it made,
// and closes both when it goes.
class TokenCalls {
 public:
  virtual ~TokenCalls() = default;
  // OpenThreadToken(GetCurrentThread(), MAXIMUM_ALLOWED, open_as_self).
  virtual long OpenThreadToken(bool open_as_self) = 0;
  // OpenProcessToken(GetCurrentProcess(), MAXIMUM_ALLOWED).
  virtual long OpenProcessToken() = 0;
  // GetTokenInformation(token, TokenType).
  virtual long QueryTokenKind(TokenKind& kind) = 0;
  // GetTokenInformation(token, TokenImpersonationLevel).
  virtual long QueryImpersonationLevel() = 0;
  // DuplicateTokenEx(token, TOKEN_QUERY, none, SecurityIdentification, TokenImpersonation);
  // the duplicate is then the token tested.
  virtual long DuplicateForIdentification() = 0;
  // CheckTokenMembership(tested token, S-1-5-32-544).
  virtual long CheckAdministratorsMembership(bool& is_member) = 0;
};

// The check itself, over the given calls.
bool CheckAdministratorMembership(TokenCalls& calls);

}  // namespace ostrelle::platform
