#pragma once

#include <optional>
#include <string>
#include <string_view>

// Paths as text, apart from the disk: nothing here looks at a file. Paths are UTF-8 strings;
// backslash and slash both separate components.
namespace ostrelle::platform {

bool IsSeparator(char c) noexcept;

// Parts joined by a backslash, none after a part that ends in a separator; empty parts are
// skipped; a part that starts with a separator or a drive letter and a colon drops all
// before it.
std::string JoinPath(std::string_view p1, std::string_view p2, std::string_view p3 = {},
                     std::string_view p4 = {});
// The text after the last separator (all of it when there is none).
std::string FileNameOf(std::string_view path);
// FileNameOf less its last full stop and what follows.
std::string FileStemOf(std::string_view path);
// The path less its last component; none for an empty path or a root.
std::optional<std::string> ParentDirectoryOf(std::string_view path);

// Whether a listed name can be the name of a file inside a folder, as it stands: not empty,
// not "." or "..", and without a separator, a colon (a drive, or a part of a file) or any
// other character that Windows keeps out of file names.
bool IsPlainFileName(std::string_view name) noexcept;

}  // namespace ostrelle::platform
