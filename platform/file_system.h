#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/task.h"

// The file-system operations the engine is written against. Paths are UTF-8 strings, as in
// platform/path.h; a relative path counts from the current folder. Failures raise SystemError
// with the message text users see, {0} being the path as passed in:
//   "Could not find file '{0}'."                      the file is missing
//   "Could not find a part of the path '{0}'."        a folder on the path is missing
//   "Access to the path '{0}' is denied."             denied, read-only, or a folder
//   "The process cannot access the file '{0}' because it is being used by another process."
// and otherwise the system's own text.
namespace ostrelle::platform {

// The largest file that is read whole.
inline constexpr std::size_t kMaxWholeFileSize = 2'147'483'591;

// True only for an existing folder (or file); never fails: any error counts as no.
bool DirectoryExists(std::string_view path) noexcept;
bool FileExists(std::string_view path) noexcept;

// Every file directly inside the folder, hidden, system and read-only ones too, no folders,
// in the order the file system gives. Each element is the folder as passed in, a backslash
// unless it already ends in a separator, and the name.
std::vector<std::string> ListFiles(std::string_view folder);

// Creates the folder and its missing ancestors, outermost first; an existing folder is fine.
void EnsureDirectory(std::string_view path);

// The whole content. Others may read the file meanwhile, but not write it. Fails when the
// file is missing, a folder, denied, in use, larger than kMaxWholeFileSize or shrinks.
// On Windows reads and writes are overlapped I/O that the system completes on a thread of
// its pool, where the awaiting coroutine then goes on; elsewhere they may complete at once.
Task<ByteBuffer> ReadWholeFile(std::string path);

// Puts exactly these bytes at path. They go to a new file in the same folder first, which
// then replaces the target in one step, so the target holds either its old bytes or all the
// new ones, never a part, and a failed write leaves no other file behind. A replaced file
// keeps its attributes (on Windows also its security); a read-only one fails as denied and
// stays as it was. The bytes must stay alive until the task completes.
Task<void> WriteWholeFile(std::string path, std::span<const std::byte> bytes);

// A file name in the form in which the file system compares names, so that two names that it
// takes for one give the same key: on Windows without regard to case.
std::string FileNameKey(std::string_view name);

}  // namespace ostrelle::platform
