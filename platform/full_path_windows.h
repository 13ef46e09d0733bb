#pragma once

#include <string>
#include <string_view>

// How the Windows half of the file-system layer names a file to the system. Not for callers
// outside platform/.
namespace ostrelle::platform::detail {

// A path as the program writes it, resolved once for an operation.
struct FullPath {
  // Absolute, with backslashes only and "." and ".." resolved, every other name exactly as
  // written (trailing full stops and blanks too): what the failure texts show.
  std::string Shown;
  // The same with the "\\?\" prefix, which keeps the system from rewriting any name (it
  // would drop those trailing full stops and blanks) and from limiting the length: what the
  // system is given.
  std::wstring System;
};

// Relative paths count from the current folder (of their drive, for "C:name"). A path that
// already carries the prefix is taken as it stands.
FullPath FullPathOf(std::string_view path);

// The folder that holds the file or folder that a prefixed path names; empty for a root.
std::wstring SystemParentOf(std::wstring_view system);

// Whether two prefixed paths name the same place, compared as Windows compares names:
// without regard to case.
bool SameSystemPath(std::wstring_view a, std::wstring_view b) noexcept;

}  // namespace ostrelle::platform::detail
