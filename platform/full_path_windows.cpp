#include "platform/full_path_windows.h"

#include <windows.h>

#include <vector>

#include "platform/error.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform::detail {

namespace {

constexpr std::wstring_view kPrefix = L"\\\\?\\";
constexpr std::wstring_view kNetworkPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

bool StartsWithDrive(std::wstring_view path) noexcept {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool IsNetworkPath(std::wstring_view path) noexcept {
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// A root ("C:" or "\\server\share") and the names below it, in order.
struct Parts {
  std::wstring Root;
  std::vector<std::wstring> Names;
};

// Adds the names of a relative path, resolving "." and ".." as the system would; an empty
// name (two separators in a row) is none. A ".." at the root stays at the root.
void AppendNames(std::wstring_view text, std::vector<std::wstring>& names) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::wstring_view name = text.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.emplace_back(name);
    }
    start = end + 1;
  }
}

// The system's own paths may carry the prefix; the parts below do without it.
std::wstring WithoutPrefix(std::wstring_view path) {
  if (path.starts_with(kNetworkPrefix)) return L"\\\\" + std::wstring(path.substr(8));
  if (path.starts_with(kPrefix)) return std::wstring(path.substr(4));
  return std::wstring(path);
}

// An absolute path ("C:\..." or "\\server\share\...") taken apart.
Parts PartsOf(std::wstring_view absolute) {
  Parts parts;
  std::wstring_view rest;
  if (StartsWithDrive(absolute)) {
    parts.Root = absolute.substr(0, 2);
    rest = absolute.substr(2);
  } else {
    // "\\server\share": the two names belong to the root.
    std::size_t end = 2;
    for (int name = 0; name < 2; ++name) {
      while (end < absolute.size() && IsSeparator(absolute[end])) ++end;
      while (end < absolute.size() && !IsSeparator(absolute[end])) ++end;
    }
    parts.Root = L"\\\\";
    AppendNames(absolute.substr(2, end - 2), parts.Names);
    for (const std::wstring& name : parts.Names) parts.Root.append(name).push_back(L'\\');
    if (!parts.Names.empty()) parts.Root.pop_back();
    parts.Names.clear();
    rest = absolute.substr(end);
  }
  AppendNames(rest, parts.Names);
  return parts;
}

std::wstring CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) throw SystemError(SystemMessage(GetLastError()), GetLastError());
    if (length < folder.size()) {
      folder.resize(length);
      return WithoutPrefix(folder);
    }
    folder.resize(length);
  }
}

// The current folder of another drive, which the system keeps for each drive letter.
std::wstring CurrentFolderOfDrive(wchar_t drive) {
  const wchar_t name[] = {drive, L':', L'\0'};
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(name, static_cast<DWORD>(folder.size()), folder.data(), nullptr);
    if (length == 0) throw SystemError(SystemMessage(GetLastError()), GetLastError());
    if (length < folder.size()) {
      folder.resize(length);
      return WithoutPrefix(folder);
    }
    folder.resize(length);
  }
}

// How much of a prefixed path is its root, up to and without the separator after it.
std::size_t SystemRootLength(std::wstring_view system) noexcept {
  if (system.starts_with(kNetworkPrefix)) {
    std::size_t end = kNetworkPrefix.size();
    for (int name = 0; name < 2 && end < system.size(); ++name) {
      if (name == 1) ++end;
      while (end < system.size() && system[end] != L'\\') ++end;
    }
    return end;
  }
  return std::min(system.size(), kPrefix.size() + 2);
}

}  // namespace

FullPath FullPathOf(std::string_view path) {
  const std::wstring wide = Widen(path);
  if (wide.starts_with(kPrefix) || wide.starts_with(kDevicePrefix)) {
    return {Narrow(WithoutPrefix(wide)), wide};
  }
  Parts parts;
  if (StartsWithDrive(wide) && !(wide.size() > 2 && IsSeparator(wide[2]))) {
    parts = PartsOf(CurrentFolderOfDrive(wide[0]));
    AppendNames(std::wstring_view(wide).substr(2), parts.Names);
  } else if (StartsWithDrive(wide) || IsNetworkPath(wide)) {
    parts = PartsOf(wide);
  } else if (!wide.empty() && IsSeparator(wide[0])) {
    // The root of the current folder's drive or share.
    parts.Root = PartsOf(CurrentFolder()).Root;
    AppendNames(wide, parts.Names);
  } else {
    parts = PartsOf(CurrentFolder());
    AppendNames(wide, parts.Names);
  }

  std::wstring shown = parts.Root;
  for (const std::wstring& name : parts.Names) shown.append(L"\\").append(name);
  if (parts.Names.empty()) shown.push_back(L'\\');
  std::wstring system = IsNetworkPath(shown) ? std::wstring(kNetworkPrefix) + shown.substr(2)
                                             : std::wstring(kPrefix) + shown;
  return {Narrow(shown), std::move(system)};
}

std::wstring SystemParentOf(std::wstring_view system) {
  const std::size_t root = SystemRootLength(system);
  std::size_t end = system.find_last_of(L'\\');
  if (end == std::wstring_view::npos || system.size() <= root + 1 || end < root) return {};
  // The parent of "C:\name" is the root itself, which keeps its separator.
  if (end <= root) end = root + 1;
  return std::wstring(system.substr(0, end));
}

bool SameSystemPath(std::wstring_view a, std::wstring_view b) noexcept {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace ostrelle::platform::detail
