#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// What the files of the Windows half of the file-system layer share. Not for callers outside
// platform/.
namespace ostrelle::platform::detail {

// One ReadFile or WriteFile call moves less than 4 GiB, so a whole file goes in pieces. Large
// pieces cost the system more than they save: each write of one fills fresh cache pages that
// it has to find and clear first.
inline constexpr DWORD kReadPieceBytes = DWORD{64} << 20;
inline constexpr DWORD kWritePieceBytes = DWORD{1} << 20;

// A failed open, create or move of a file, in the words users see for it.
[[noreturn]] void ThrowFileError(std::string_view path, DWORD code);

bool IsFolder(const std::wstring& system) noexcept;

// A name in a folder, both as the system is given them.
std::wstring InFolder(const std::wstring& folder, std::wstring_view name);

}  // namespace ostrelle::platform::detail
