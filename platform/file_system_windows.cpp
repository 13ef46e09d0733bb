#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/file_system_detail.h"
#include "platform/file_system_windows.h"
#include "platform/full_path_windows.h"
#include "platform/overlapped_file_windows.h"
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

namespace {

using detail::EndsInSeparator;
using detail::FullPath;
using detail::FullPathOf;
using detail::InFolder;
using detail::IoOutcome;
using detail::IsFolder;
using detail::OverlappedFile;
using detail::SystemParentOf;
using detail::ThrowAccessDenied;
using detail::ThrowFileError;
using detail::ThrowFileNotFound;
using detail::ThrowInUse;
using detail::ThrowPathNotFound;
using detail::ThrowSystemError;

std::optional<DWORD> AttributesOf(const std::wstring& system) noexcept {
  const DWORD attributes = GetFileAttributesW(system.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

std::optional<DWORD> AttributesOf(std::string_view path) noexcept {
  if (path.empty()) return std::nullopt;
  try {
    return AttributesOf(FullPathOf(path).System);
  } catch (...) {
    return std::nullopt;
  }
}

// Creates the folder, and first its missing ancestors; failures name the path asked for.
void CreateFolderChain(const std::wstring& folder, const std::string& asked) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
    const std::wstring parent = SystemParentOf(folder);
    // No parent to make: the drive or the root is missing.
    if (parent.empty()) ThrowPathNotFound(asked, error);
    CreateFolderChain(parent, asked);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return;
    error = GetLastError();
  }
  // A folder that is there already is what was asked for (a root answers denied).
  if (IsFolder(folder)) return;
  if (error == ERROR_ACCESS_DENIED) ThrowAccessDenied(asked, error);
  if (error == ERROR_PATH_NOT_FOUND) ThrowPathNotFound(asked, error);
  // A file that holds one of the names gives the system's own words for it.
  ThrowSystemError(error);
}

[[noreturn]] void ThrowListingError(const FullPath& folder, DWORD error) {
  if (error == ERROR_ACCESS_DENIED) ThrowAccessDenied(folder.Shown, error);
  // Missing, or a file: the system words the second in several ways.
  if (!IsFolder(folder.System)) ThrowPathNotFound(folder.Shown, error);
  ThrowSystemError(error);
}

}  // namespace

namespace detail {

[[noreturn]] void ThrowFileError(std::string_view path, DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      ThrowFileNotFound(path, code);
    case ERROR_PATH_NOT_FOUND:
      ThrowPathNotFound(path, code);
    case ERROR_ACCESS_DENIED:
      ThrowAccessDenied(path, code);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      ThrowInUse(path, code);
    default:
      ThrowSystemError(code);
  }
}

bool IsFolder(const std::wstring& system) noexcept {
  const std::optional<DWORD> attributes = AttributesOf(system);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring InFolder(const std::wstring& folder, std::wstring_view name) {
  std::wstring path = folder;
  if (!path.ends_with(L'\\')) path.push_back(L'\\');
  return path.append(name);
}

}  // namespace detail

std::string FileNameKey(std::string_view name) {
  const std::wstring wide = Widen(name);
  if (wide.empty()) return {};
  // The invariant simple case mapping, as the file systems of Windows compare names.
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                   static_cast<int>(wide.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length == 0) ThrowSystemError(GetLastError());
  upper.resize(static_cast<std::size_t>(length));
  return Narrow(upper);
}

bool DirectoryExists(std::string_view path) noexcept {
  const std::optional<DWORD> attributes = AttributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(std::string_view path) noexcept {
  if (EndsInSeparator(path)) return false;
  const std::optional<DWORD> attributes = AttributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> ListFiles(std::string_view folder) {
  if (folder.empty()) ThrowPathNotFound(folder, ERROR_PATH_NOT_FOUND);
  const FullPath full = FullPathOf(folder);
  const std::string prefix = detail::ChildPrefixOf(folder);
  WIN32_FIND_DATAW entry;
  const UniqueFindHandle find(FindFirstFileExW(InFolder(full.System, L"*").c_str(), FindExInfoBasic,
                                               &entry, FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
  std::vector<std::string> files;
  if (!find) {
    const DWORD error = GetLastError();
    // Nothing at all inside, not even "." and "..", as at the root of a drive.
    if (error == ERROR_FILE_NOT_FOUND && IsFolder(full.System)) return files;
    ThrowListingError(full, error);
  }
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(prefix + Narrow(entry.cFileName));
    }
  } while (FindNextFileW(find.Get(), &entry));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) ThrowListingError(full, error);
  return files;
}

void EnsureDirectory(std::string_view path) {
  if (path.empty()) ThrowPathNotFound(path, ERROR_PATH_NOT_FOUND);
  const FullPath full = FullPathOf(path);
  CreateFolderChain(full.System, full.Shown);
}

Task<ByteBuffer> ReadWholeFile(std::string path) {
  const FullPath source = FullPathOf(path);
  // Others may read meanwhile, but not write.
  UniqueKernelHandle handle(CreateFileW(source.System.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A folder, too, fails here, as denied.
  if (!handle) ThrowFileError(source.Shown, GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.Get(), &size)) ThrowSystemError(GetLastError());
  const auto length = static_cast<std::uint64_t>(size.QuadPart);
  if (length > kMaxWholeFileSize) {
    detail::ThrowTooLargeToRead(source.Shown, length, ERROR_FILE_TOO_LARGE);
  }
  OverlappedFile file(std::move(handle));
  ByteBuffer bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, detail::kReadPieceBytes));
    const IoOutcome outcome = co_await file.Read(bytes.data() + done, chunk, done);
    if (outcome.Error == ERROR_HANDLE_EOF ||
        (outcome.Error == ERROR_SUCCESS && outcome.Transferred == 0)) {
      detail::ThrowShrankWhileRead(source.Shown, ERROR_HANDLE_EOF);
    }
    if (outcome.Error != ERROR_SUCCESS) ThrowFileError(source.Shown, outcome.Error);
    done += outcome.Transferred;
  }
  co_return bytes;
}

}  // namespace ostrelle::platform
