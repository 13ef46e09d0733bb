#include "tests/end_to_end/tree_on_disk_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"
#include "tests/support/child_process_windows.h"

namespace ostrelle::end_to_end {

namespace {

using platform::Narrow;
using platform::UniqueFindHandle;
using platform::UniqueKernelHandle;
using platform::Widen;

constexpr std::wstring_view kPrefix = L"\\\\?\\";

// The prefixed form, which keeps every name exactly as it is written.
std::wstring SystemPath(std::string_view path) { return std::wstring(kPrefix) + Widen(path); }

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed: " + std::to_string(GetLastError()));
}

// Wine's own call for the Unix path of a Windows path; none elsewhere.
using UnixFileNameFunction = char*(CDECL*)(const wchar_t*);
UnixFileNameFunction UnixFileName() {
  static const auto function = reinterpret_cast<UnixFileNameFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  return function;
}

std::string UnixPathOf(std::string_view path);

// The Unix path of a name exactly as written, which Windows would match to another name that
// differs only in case: its folder's path, then the name itself.
std::string ExactUnixPathOf(std::string_view path) {
  const std::size_t end = path.rfind('\\');
  return UnixPathOf(path.substr(0, end)) + "/" + std::string(path.substr(end + 1));
}

std::string UnixPathOf(std::string_view path) {
  char* const name = UnixFileName()(Widen(path).c_str());
  if (name == nullptr) Fail("wine_get_unix_file_name " + std::string(path));
  std::string unix_path(name);
  HeapFree(GetProcessHeap(), 0, name);
  return unix_path;
}

// Runs a program of the Unix side (Wine starts those as it starts its own) and waits for it.
// Neither its end nor its exit code comes through Wine's process handle, so a shell runs it
// and then leaves a mark, which is waited for; callers look at what the program did.
void RunUnix(const std::vector<std::string>& command) {
  static int runs = 0;
  wchar_t folder[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0) Fail("GetTempPathW");
  const std::string mark = Narrow(folder) + "ostrelle-unix-" +
                           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
  std::wstring line;
  for (const std::string& argument : {std::string("Z:\\bin\\sh"), std::string("-c"),
                                      std::string("\"$@\"; touch \"$0\""), UnixPathOf(mark)}) {
    if (!line.empty()) line += L' ';
    testing_support::child_process::AppendQuotedArgument(line, Widen(argument));
  }
  for (const std::string& argument : command) {
    line += L' ';
    testing_support::child_process::AppendQuotedArgument(line, Widen(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Fail("starting " + command.front());
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::wstring mark_path = SystemPath(mark);
  for (int waited = 0; GetFileAttributesW(mark_path.c_str()) == INVALID_FILE_ATTRIBUTES; ++waited) {
    if (waited == 30'000) Fail("waiting for " + command.front());
    Sleep(1);
  }
  DeleteFileW(mark_path.c_str());
}

void MakeFolders(std::string_view path) {
  const std::wstring system = SystemPath(path);
  if (CreateDirectoryW(system.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return;
  const std::size_t end = path.find_last_of('\\');
  if (end == std::string_view::npos || end < 3) Fail("CreateDirectoryW " + std::string(path));
  MakeFolders(path.substr(0, end));
  if (!CreateDirectoryW(system.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    Fail("CreateDirectoryW " + std::string(path));
  }
}

void MakeParentFolders(std::string_view path) { MakeFolders(path.substr(0, path.rfind('\\'))); }

bool WriteNew(std::string_view path, std::string_view bytes) {
  const UniqueKernelHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    if (GetLastError() == ERROR_FILE_EXISTS) return false;
    Fail("CreateFileW " + std::string(path));
  }
  DWORD written = 0;
  if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    Fail("WriteFile " + std::string(path));
  }
  return true;
}

void WriteExactly(std::string_view path, std::string_view bytes) {
  if (WriteNew(path, bytes)) return;
  // A name that differs only in case from one that is there: Windows takes the two for one,
  // so the file is made under a name of its own and moved to its name on the Unix side.
  const std::string beside = std::string(path) + ".laid-out";
  if (!WriteNew(beside, bytes)) Fail("laying out " + beside);
  RunUnix({"mv", "-T", ExactUnixPathOf(beside), ExactUnixPathOf(path)});
}

std::string ReadExactly(HANDLE file, std::string_view path) {
  std::string bytes;
  char buffer[64 * 1024];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  if (GetLastError() != ERROR_SUCCESS && GetLastError() != ERROR_HANDLE_EOF && got != 0) {
    Fail("ReadFile " + std::string(path));
  }
  return bytes;
}

// Where the file that a path opens really is, as the system shows it; the path itself when
// it is no link.
std::string FinalPathOf(HANDLE file, std::string_view path) {
  wchar_t final_path[32 * 1024];
  const DWORD length = GetFinalPathNameByHandleW(file, final_path, 32 * 1024, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= 32 * 1024) return std::string(path);
  std::wstring_view shown(final_path, length);
  if (shown.starts_with(kPrefix)) shown.remove_prefix(kPrefix.size());
  return Narrow(shown);
}

// Whether the path opens the file that is open: Wine gives the final path of "name." as
// "name", another file. Told by the volume and the file's index, asked in another way than
// the tool asks, so that the two do not share a mistake.
bool SameFile(HANDLE file, std::string_view path) {
  const UniqueKernelHandle other(CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION open{};
  BY_HANDLE_FILE_INFORMATION named{};
  return other && GetFileInformationByHandle(file, &open) &&
         GetFileInformationByHandle(other.Get(), &named) &&
         open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

// A file, or the link it is.
Entry FileEntryOf(const std::string& path, DWORD attributes) {
  const UniqueKernelHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return Link(path, "(nothing there)");
  const std::string final_path = FinalPathOf(file.Get(), path);
  if (CompareStringOrdinal(Widen(final_path).c_str(), -1, Widen(path).c_str(), -1, TRUE) !=
          CSTR_EQUAL &&
      SameFile(file.Get(), final_path)) {
    return Link(path, final_path);
  }
  const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return {path, ReadExactly(file.Get(), path),
          read_only ? EntryKind::ReadOnlyFile : EntryKind::File};
}

void AddBelow(const std::string& folder, Tree& tree) {
  WIN32_FIND_DATAW entry;
  const UniqueFindHandle find(FindFirstFileW(SystemPath(folder + "\\*").c_str(), &entry));
  if (!find) return;
  bool empty = true;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    empty = false;
    const std::string path = folder + "\\" + Narrow(name);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      AddBelow(path, tree);
      continue;
    }
    tree.push_back(FileEntryOf(path, entry.dwFileAttributes));
  } while (FindNextFileW(find.Get(), &entry));
  if (empty) tree.push_back(Folder(folder));
}

void RemoveBelow(const std::string& folder) {
  WIN32_FIND_DATAW entry;
  const UniqueFindHandle find(FindFirstFileW(SystemPath(folder + "\\*").c_str(), &entry));
  if (!find) return;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string path = folder + "\\" + Narrow(name);
    const std::wstring system = SystemPath(path);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      RemoveBelow(path);
      RemoveDirectoryW(system.c_str());
    } else {
      SetFileAttributesW(system.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(system.c_str());
    }
  } while (FindNextFileW(find.Get(), &entry));
}

}  // namespace

void PrintTo(const Entry& entry, std::ostream* out) {
  static constexpr const char* kKinds[] = {"file", "read-only file", "folder", "link"};
  *out << kKinds[static_cast<int>(entry.Kind)] << " " << entry.Path;
  if (entry.Kind == EntryKind::Folder) return;
  if (entry.Kind == EntryKind::Link) {
    *out << " -> " << entry.Bytes;
    return;
  }
  if (entry.Bytes.size() <= 200) {
    *out << " = " << testing::PrintToString(entry.Bytes);
  } else {
    *out << " = " << entry.Bytes.size() << " bytes beginning "
         << testing::PrintToString(entry.Bytes.substr(0, 40));
  }
}

Entry File(std::string path, std::string bytes) { return {std::move(path), std::move(bytes)}; }
Entry ReadOnlyFile(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), EntryKind::ReadOnlyFile};
}
Entry Folder(std::string path) { return {std::move(path), "", EntryKind::Folder}; }
Entry Link(std::string path, std::string target) {
  return {std::move(path), std::move(target), EntryKind::Link};
}

bool UnixSideReachable() { return UnixFileName() != nullptr; }

void LayOut(const Tree& tree) {
  for (const Entry& entry : tree) {
    switch (entry.Kind) {
      case EntryKind::Folder:
        MakeFolders(entry.Path);
        break;
      case EntryKind::File:
      case EntryKind::ReadOnlyFile:
        MakeParentFolders(entry.Path);
        WriteExactly(entry.Path, entry.Bytes);
        if (entry.Kind == EntryKind::ReadOnlyFile &&
            !SetFileAttributesW(SystemPath(entry.Path).c_str(), FILE_ATTRIBUTE_READONLY)) {
          Fail("SetFileAttributesW " + entry.Path);
        }
        break;
      case EntryKind::Link:
        MakeParentFolders(entry.Path);
        RunUnix({"ln", "-s", UnixPathOf(entry.Bytes), ExactUnixPathOf(entry.Path)});
        break;
    }
  }
}

Tree Snapshot(std::string_view folder) {
  Tree tree;
  const DWORD attributes = GetFileAttributesW(SystemPath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return tree;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return {FileEntryOf(std::string(folder), attributes)};
  AddBelow(std::string(folder), tree);
  // The folder itself is no entry of its own.
  std::erase(tree, Folder(std::string(folder)));
  std::sort(tree.begin(), tree.end());
  return tree;
}

void Clear(std::string_view folder) {
  if (GetFileAttributesW(SystemPath(folder).c_str()) == INVALID_FILE_ATTRIBUTES) return;
  if (UnixSideReachable()) {
    // Also what Windows does not show: a link to nothing.
    RunUnix({"find", UnixPathOf(folder), "-mindepth", "1", "-delete"});
  } else {
    RemoveBelow(std::string(folder));
  }
  RemoveDirectoryW(SystemPath(folder).c_str());
}

std::string Difference(const Tree& actual, const Tree& expected) {
  Tree missing;
  Tree unexpected;
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(unexpected));
  std::string text;
  for (const auto& [title, entries] :
       {std::pair{"missing: ", &missing}, std::pair{"unexpected: ", &unexpected}}) {
    for (const Entry& entry : *entries) text += title + testing::PrintToString(entry) + "\n";
  }
  return text;
}

}  // namespace ostrelle::end_to_end
