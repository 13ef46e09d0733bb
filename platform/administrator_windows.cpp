/*
 * Supplies the real Windows calls behind the administrator check and runs that check over them.
 * The check first opens a token into token_, then adds an impersonation duplicate if that token is
 * primary, and last tests membership. Both handles live in the one object that
 * IsRunningAsAdministrator makes for a single check.
 */
#include <windows.h>

#include "platform/administrator.h"
#include "platform/unique_handle_windows.h"

namespace ostrelle::platform {

// The header spells these codes as plain numbers so that it needs no windows.h; a mismatch stops
// the build here.
static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorNoToken == ERROR_NO_TOKEN);

namespace {

long LastError() { return static_cast<long>(GetLastError()); }

class WindowsTokenCalls final : public TokenCalls {
 public:
  long OpenThreadToken(bool open_as_self) override {
    HANDLE handle = nullptr;
    // The leading :: reaches the Windows function; the bare name would find this member instead.
    if (!::OpenThreadToken(GetCurrentThread(), MAXIMUM_ALLOWED, open_as_self ? TRUE : FALSE,
                           &handle)) {
      return LastError();
    }
    token_.Reset(handle);
    return 0;
  }

  long OpenProcessToken() override {
    HANDLE handle = nullptr;
    if (!::OpenProcessToken(GetCurrentProcess(), MAXIMUM_ALLOWED, &handle)) return LastError();
    token_.Reset(handle);
    return 0;
  }

  long QueryTokenKind(TokenKind& kind) override {
    TOKEN_TYPE type{};
    DWORD length = 0;
    if (!GetTokenInformation(token_.Get(), TokenType, &type, sizeof type, &length)) {
      return LastError();
    }
    kind = type == TokenPrimary ? TokenKind::Primary : TokenKind::Impersonation;
    return 0;
  }

  long QueryImpersonationLevel() override {
    SECURITY_IMPERSONATION_LEVEL level{};
    DWORD length = 0;
    if (!GetTokenInformation(token_.Get(), TokenImpersonationLevel, &level, sizeof level,
                             &length)) {
      return LastError();
    }
    return 0;
  }

  long DuplicateForIdentification() override {
    HANDLE handle = nullptr;
    if (!DuplicateTokenEx(token_.Get(), TOKEN_QUERY, nullptr, SecurityIdentification,
                          TokenImpersonation, &handle)) {
      return LastError();
    }
    duplicate_.Reset(handle);
    return 0;
  }

  long CheckAdministratorsMembership(bool& is_member) override {
    // S-1-5-32-544, built in place: nothing to free.
    alignas(SID) BYTE buffer[SECURITY_MAX_SID_SIZE]{};
    const PSID administrators = buffer;
    SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
    // This sets the count of sub-authorities to two, so it must come before the two writes below,
    // which fill them.
    InitializeSid(administrators, &nt_authority, 2);
    *GetSidSubAuthority(administrators, 0) = SECURITY_BUILTIN_DOMAIN_RID;
    *GetSidSubAuthority(administrators, 1) = DOMAIN_ALIAS_RID_ADMINS;

    // A primary token has been duplicated by now, so the duplicate wins; a token that already
    // impersonates is tested directly.
    const HANDLE tested = duplicate_ ? duplicate_.Get() : token_.Get();
    BOOL member = FALSE;
    if (!CheckTokenMembership(tested, administrators, &member)) return LastError();
    is_member = member != FALSE;
    return 0;
  }

 private:
  UniqueKernelHandle token_;
  UniqueKernelHandle duplicate_;
};

}  // namespace

bool IsRunningAsAdministrator() {
  WindowsTokenCalls calls;
  return CheckAdministratorMembership(calls);
}

}  // namespace ostrelle::platform
