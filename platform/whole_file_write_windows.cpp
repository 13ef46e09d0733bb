// How a whole file is written on Windows: into a new file of its own, which takes the target's
// name only once it is complete. The target holds its old bytes or all the new ones, and a
// run that ends at any moment, killed or not, leaves nothing else behind.
//
// The new file is created to be deleted by the system when its handle closes, even when the
// process ends without closing it. Once complete it is linked under the target's name, in one
// step that replaces a file there; closing it then removes only its own name. A file system
// without links (FAT, say) gets the file through a rename instead, which leaves a moment in
// which a process that ends keeps a complete copy under the new file's own name.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS

#include <ntstatus.h>
#include <winternl.h>

#include <cstring>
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

using detail::FullPath;
using detail::FullPathOf;
using detail::InFolder;
using detail::IoOutcome;
using detail::OverlappedFile;
using detail::SystemParentOf;
using detail::ThrowAccessDenied;
using detail::ThrowFileError;
using detail::ThrowSystemError;

Task<void> WriteAll(OverlappedFile& file, std::span<const std::byte> bytes,
                    const std::string& shown) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto piece =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, detail::kWritePieceBytes));
    const IoOutcome outcome = co_await file.Write(bytes.data() + done, piece, done);
    if (outcome.Error != ERROR_SUCCESS) ThrowFileError(shown, outcome.Error);
    if (outcome.Transferred == 0) ThrowSystemError(ERROR_WRITE_FAULT);
    done += outcome.Transferred;
  }
}

// The access rules of an open file, as the system keeps them (inherited ones marked so).
std::vector<std::byte> AccessRulesOf(HANDLE file) {
  std::vector<std::byte> rules(512);
  for (DWORD size = static_cast<DWORD>(rules.size());;) {
    if (GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, rules.data(), size, &size)) {
      return rules;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) ThrowSystemError(GetLastError());
    rules.resize(size);
  }
}

// Whether the file that a handle opened is the one the path names, and no link led elsewhere.
// Asks only for the file's path on its volume; a path that differs (a link, or a short name
// in the path) is then looked at in full.
bool OpenedAsNamed(HANDLE file, std::wstring_view system) noexcept {
  alignas(FILE_NAME_INFO) std::byte buffer[sizeof(FILE_NAME_INFO) + 1024 * sizeof(wchar_t)];
  auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer);
  if (!GetFileInformationByHandleEx(file, FileNameInfo, name, sizeof buffer)) return false;
  const std::wstring_view opened(name->FileName, name->FileNameLength / sizeof(wchar_t));
  // "\\?\C:\dir\name" is "\dir\name" on its volume; a network path keeps its server and share.
  std::wstring_view on_volume = system.substr(4);
  if (on_volume.starts_with(L"UNC\\")) {
    on_volume.remove_prefix(3);
  } else {
    on_volume.remove_prefix(std::min<std::size_t>(2, on_volume.size()));
  }
  return detail::SameSystemPath(opened, on_volume);
}

// The whole final path of an open file, prefixed; none where the file system cannot tell.
std::optional<std::wstring> FinalPathOf(HANDLE file) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// Whether the path opens the very file that the handle has open. Some systems give the path
// of a file under a name that differs from its own (without its trailing full stops and
// blanks), so a path from the system is trusted only when it leads back to the file.
bool LeadsTo(const std::wstring& path, HANDLE file) noexcept {
  const UniqueKernelHandle other(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
  FILE_ID_INFO first{};
  FILE_ID_INFO second{};
  return other && GetFileInformationByHandleEx(file, FileIdInfo, &first, sizeof first) &&
         GetFileInformationByHandleEx(other.Get(), FileIdInfo, &second, sizeof second) &&
         first.VolumeSerialNumber == second.VolumeSerialNumber &&
         std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

// The attributes a replaced file hands on to its replacement; read-only never gets this far.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file that is there already, and what its replacement takes over from it.
struct ExistingTarget {
  // Where the bytes go: the target itself, or the file it links to.
  std::wstring Place;
  bool Linked = false;
  DWORD Attributes = 0;
  std::vector<std::byte> AccessRules;
};

// Looks at the file at the target's name, opened as its replacement will need it: another
// program that holds it without letting it be deleted has it in use. None when no file is
// there (any more).
std::optional<ExistingTarget> Examine(const FullPath& target) {
  const UniqueKernelHandle file(CreateFileW(
      target.System.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL | DELETE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    // A folder, too, fails here, as denied.
    ThrowFileError(target.Shown, error);
  }
  // Only what it takes: some systems look up the file's whole name for the other kinds.
  FILE_BASIC_INFO information{};
  if (!GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &information, sizeof information)) {
    ThrowSystemError(GetLastError());
  }
  // Checked here because an administrator may replace a read-only file under some systems.
  if ((information.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    ThrowAccessDenied(target.Shown, ERROR_ACCESS_DENIED);
  }
  ExistingTarget existing;
  existing.Attributes = information.FileAttributes & kKeptAttributes;
  existing.Place = target.System;
  // A link is written through: its own file gets the bytes and the link stays. So does a
  // path through a linked folder.
  if (!OpenedAsNamed(file.Get(), target.System)) {
    std::optional<std::wstring> final_path = FinalPathOf(file.Get());
    if (final_path && !detail::SameSystemPath(*final_path, target.System) &&
        LeadsTo(*final_path, file.Get())) {
      existing.Place = std::move(*final_path);
      existing.Linked = true;
    }
  }
  existing.AccessRules = AccessRulesOf(file.Get());
  return existing;
}

// Gives the new file what it takes over from the file it replaces: its attributes, and its
// access rules where the two differ. It is to stand where that file stood, so the rules that
// file inherited stay as they were.
void TakeOver(HANDLE replacement, const ExistingTarget& existing) {
  if (existing.Attributes != 0) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = existing.Attributes;
    if (!SetFileInformationByHandle(replacement, FileBasicInfo, &basic, sizeof basic)) {
      ThrowSystemError(GetLastError());
    }
  }
  if (AccessRulesOf(replacement) == existing.AccessRules) return;
  if (!SetKernelObjectSecurity(replacement, DACL_SECURITY_INFORMATION,
                               const_cast<std::byte*>(existing.AccessRules.data()))) {
    ThrowSystemError(GetLastError());
  }
}

// Folders in which the new file may be made, best first. It must be on the place's volume,
// and the folder above the place's own holds few names (some systems look through all of a
// folder's names for a new one), so a new name costs little there. A link's file is written
// from beside it.
std::vector<std::wstring> FoldersFor(const std::wstring& place, bool beside_only) {
  std::vector<std::wstring> folders;
  const std::wstring own = SystemParentOf(place);
  if (!beside_only) {
    std::wstring above = SystemParentOf(own);
    if (!above.empty()) folders.push_back(std::move(above));
  }
  folders.push_back(own);
  return folders;
}

bool IsNameTaken(DWORD error) noexcept {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The new file, in the first of the folders where one can be made, under a name that no
// other write picks. With delete_on_close the system removes it when its handle closes;
// otherwise it is marked for deletion, and kept by clearing the mark.
UniqueKernelHandle CreateNewFile(const std::vector<std::wstring>& folders, bool delete_on_close,
                                 const std::string& shown) {
  DWORD error = ERROR_SUCCESS;
  for (const std::wstring& folder : folders) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      const std::wstring name =
          InFolder(folder, Widen(detail::TemporaryFileName(GetCurrentProcessId())));
      UniqueKernelHandle file(CreateFileW(name.c_str(),
                                          GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED |
                                              (delete_on_close ? FILE_FLAG_DELETE_ON_CLOSE : 0),
                                          nullptr));
      if (!file) {
        error = GetLastError();
        if (IsNameTaken(error)) continue;
        break;
      }
      if (delete_on_close) return file;
      FILE_DISPOSITION_INFO disposition{};
      disposition.DeleteFile = TRUE;
      if (SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                     sizeof disposition)) {
        return file;
      }
      error = GetLastError();
      file.Reset();
      DeleteFileW(name.c_str());
      break;
    }
  }
  ThrowFileError(shown, error);
}

// The information that gives an open file a new name, or a second one: the name and whether
// a file under it is replaced.
std::vector<std::byte> NameInformation(const std::wstring& name, bool replace) {
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* information = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  information->ReplaceIfExists = replace ? TRUE : FALSE;
  information->RootDirectory = nullptr;
  information->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(information->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return buffer;
}

// How putting the new file in place went.
enum class Placing { Done, NameTaken, OtherVolume, NoLinks };

// A file that is open cannot be replaced, and another writer of the same target (a second
// run, say) holds it open for a moment while it looks at it. One that stays open is in use.
// Where nothing is replaced, a refusal is just that.
template <typename Attempt>
DWORD RetriedWhileHeld(bool replacing, Attempt attempt) {
  for (int tries = 1;; ++tries) {
    const DWORD error = attempt();
    if (!replacing || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      return error;
    }
    if (tries == 200) return ERROR_SHARING_VIOLATION;
    Sleep(5);
  }
}

// Gives the complete new file the place's name as a second name of its own, in one step,
// replacing the file there when told to. Windows has no documented call of its own for
// this that takes an open file, so it goes through the system's native one.
Placing LinkInPlace(HANDLE file, const std::wstring& place, bool replace, const FullPath& target) {
  // The native call takes the system's own form of the path: "\??\" where "\\?\" stood.
  std::wstring native = place;
  native[1] = L'?';
  // FILE_LINK_INFORMATION has the layout of FILE_RENAME_INFO.
  std::vector<std::byte> buffer = NameInformation(native, replace);
  void* const link = buffer.data();
  NTSTATUS status = STATUS_SUCCESS;
  const DWORD error = RetriedWhileHeld(replace, [&] {
    IO_STATUS_BLOCK io{};
    status = NtSetInformationFile(file, &io, link, static_cast<ULONG>(buffer.size()),
                                  FileLinkInformation);
    return status == STATUS_SUCCESS ? DWORD{ERROR_SUCCESS} : RtlNtStatusToDosError(status);
  });
  switch (status) {
    case STATUS_SUCCESS:
      return Placing::Done;
    case STATUS_OBJECT_NAME_COLLISION:
      return Placing::NameTaken;
    case STATUS_NOT_SAME_DEVICE:
      return Placing::OtherVolume;
    // Refused where nothing is replaced: a file system that will not link a file made to be
    // deleted on close may say so this way; the move tells whether the folder refuses too.
    case STATUS_ACCESS_DENIED:
      if (replace) ThrowFileError(target.Shown, error);
      return Placing::NoLinks;
    case STATUS_NOT_SUPPORTED:
    case STATUS_INVALID_DEVICE_REQUEST:
    case STATUS_INVALID_PARAMETER:
    case STATUS_INVALID_INFO_CLASS:
    case STATUS_NOT_IMPLEMENTED:
    case STATUS_DELETE_PENDING:
      return Placing::NoLinks;
    default:
      ThrowFileError(target.Shown, error);
  }
}

// Moves the complete new file, marked for deletion until then, to the place's name in one
// step, replacing the file there.
void MoveInPlace(HANDLE file, const std::wstring& place, bool replacing, const FullPath& target) {
  std::vector<std::byte> buffer = NameInformation(place, true);
  void* const rename = buffer.data();
  FILE_DISPOSITION_INFO disposition{};
  const auto mark = [&](bool deleted) {
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
  };
  // Cleared at the last moment: a process that ends before the move keeps nothing.
  if (!mark(false)) ThrowSystemError(GetLastError());
  const DWORD error = RetriedWhileHeld(replacing, [&] {
    return SetFileInformationByHandle(file, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()))
               ? DWORD{ERROR_SUCCESS}
               : GetLastError();
  });
  if (error == ERROR_SUCCESS) return;
  mark(true);
  ThrowFileError(target.Shown, error);
}

// Where a write goes: the target, or the file that it links to, and what it found there.
struct Destination {
  std::wstring Place;
  std::optional<ExistingTarget> Existing;
};

// Writes the bytes to a new file made near the destination and puts it in its place. Gives
// OtherVolume when the new file turned out to lie on another volume than the place, and
// NoLinks when the file system has no links: the caller then tries again.
Task<Placing> WriteNear(Destination& destination, const FullPath& target,
                        std::span<const std::byte> bytes, bool beside, bool with_links) {
  const bool beside_only = beside || (destination.Existing && destination.Existing->Linked);
  OverlappedFile file(
      CreateNewFile(FoldersFor(destination.Place, beside_only), with_links, target.Shown));
  if (destination.Existing) TakeOver(file.Handle(), *destination.Existing);
  co_await WriteAll(file, bytes, target.Shown);
  if (!with_links) {
    MoveInPlace(file.Handle(), destination.Place, destination.Existing.has_value(), target);
    co_return Placing::Done;
  }
  // A file is there (or has just come): it is replaced by this one, which first takes over
  // what the replaced file hands on; should it be gone again, the name is taken anew. A name
  // that stays taken by nothing that opens is a link to a file that is not there.
  for (int attempt = 1;; ++attempt) {
    const Placing placing =
        LinkInPlace(file.Handle(), destination.Place, destination.Existing.has_value(), target);
    if (placing != Placing::NameTaken) co_return placing;
    destination.Existing = Examine(target);
    if (!destination.Existing) {
      if (attempt == 3) ThrowFileError(target.Shown, ERROR_FILE_NOT_FOUND);
      continue;
    }
    destination.Place = destination.Existing->Place;
    TakeOver(file.Handle(), *destination.Existing);
  }
}

}  // namespace

Task<void> WriteWholeFile(std::string path, std::span<const std::byte> bytes) {
  const FullPath target = FullPathOf(path);
  Destination destination{target.System, std::nullopt};
  // The place beside which the new file is made, once the folder above it has proved to be
  // another volume (a mounted folder) or the target a link to one.
  std::wstring beside;
  for (bool with_links = true;;) {
    switch (
        co_await WriteNear(destination, target, bytes, beside == destination.Place, with_links)) {
      case Placing::Done:
        co_return;
      case Placing::OtherVolume:
        if (beside == destination.Place) ThrowSystemError(ERROR_NOT_SAME_DEVICE);
        beside = destination.Place;
        break;
      case Placing::NoLinks:
        // The new file moves in place instead, once what is there has been looked at.
        if (!with_links) ThrowSystemError(ERROR_NOT_SUPPORTED);
        with_links = false;
        if (!destination.Existing) destination.Existing = Examine(target);
        if (destination.Existing) destination.Place = destination.Existing->Place;
        break;
      case Placing::NameTaken:
        break;
    }
  }
}

}  // namespace ostrelle::platform
