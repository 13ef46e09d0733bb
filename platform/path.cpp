#include "platform/path.h"

#include <algorithm>
#include <array>

namespace ostrelle::platform {

namespace {

bool StartsWithDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsRooted(std::string_view part) {
  return (!part.empty() && IsSeparator(part.front())) || StartsWithDriveLetter(part);
}

// How much of the path is its root: "\", "C:", "C:\" or "\\server\share\"; 0 when it is
// relative.
std::size_t RootLength(std::string_view path) {
  if (StartsWithDriveLetter(path)) return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  if (path.empty() || !IsSeparator(path.front())) return 0;
  if (path.size() < 2 || !IsSeparator(path[1])) return 1;
  // A network path: the server and the share name belong to the root.
  std::size_t end = 2;
  for (int component = 0; component < 2 && end < path.size(); ++component) {
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end < path.size()) ++end;
  }
  return end;
}

}  // namespace

bool IsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

std::string JoinPath(std::string_view p1, std::string_view p2, std::string_view p3,
                     std::string_view p4) {
  const std::array<std::string_view, 4> parts{p1, p2, p3, p4};
  std::string joined;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (StartsRooted(part)) {
      joined.assign(part);
      continue;
    }
    if (!joined.empty() && !IsSeparator(joined.back())) joined.push_back('\\');
    joined.append(part);
  }
  return joined;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool IsPlainFileName(std::string_view name) noexcept {
  if (name.empty() || name == "." || name == "..") return false;
  // The characters that Windows keeps out of file names, control characters among them.
  if (name.find_first_of("\\/:*?\"<>|") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string FileStemOf(std::string_view path) {
  std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::optional<std::string> ParentDirectoryOf(std::string_view path) {
  const std::size_t root = RootLength(path);
  if (path.size() <= root) return std::nullopt;
  std::size_t end = path.find_last_of("\\/");
  if (end == std::string_view::npos || end < root) return std::string(path.substr(0, root));
  // The parent of "a\\b" is "a": separators before the last component go with it.
  while (end > root && IsSeparator(path[end - 1])) --end;
  return std::string(path.substr(0, std::max(end, root)));
}

}  // namespace ostrelle::platform
