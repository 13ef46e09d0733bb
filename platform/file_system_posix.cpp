#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/file_system_detail.h"
#include "platform/path.h"

namespace ostrelle::platform {

namespace {

using detail::EndsInSeparator;
using detail::ThrowAccessDenied;
using detail::ThrowFileNotFound;
using detail::ThrowPathNotFound;
using detail::ThrowSystemError;

// The program writes Windows paths; here both separators mean '/'.
std::string NativePath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// The full path of a path as the program writes it, as failure texts show it: a relative path
// with the current folder joined in front.
std::string ShownPath(std::string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return std::string(path);
  std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
  if (!current) return std::string(path);
  return JoinPath(current.get(), path);
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const noexcept { return fd_; }
  // Closes now, so that a failing close can be reported.
  int Close() noexcept { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// The name of the new file that a write fills first, in the target's own folder.
std::string TemporarySiblingOf(std::string_view target) {
  // The folder part exactly as given, so that "C:name" stays in C:'s current folder.
  std::size_t folder_end = target.find_last_of("\\/");
  if (folder_end != std::string_view::npos) {
    ++folder_end;
  } else {
    folder_end = target.size() >= 2 && target[1] == ':' ? 2 : 0;
  }
  return std::string(target.substr(0, folder_end)) + detail::TemporaryFileName(::getpid());
}

// Removes the file unless told to keep it.
class RemovedUnlessKept {
 public:
  explicit RemovedUnlessKept(std::string name) : name_(std::move(name)) {}
  RemovedUnlessKept(const RemovedUnlessKept&) = delete;
  RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
  ~RemovedUnlessKept() {
    if (!kept_) ::unlink(name_.c_str());
  }
  const std::string& Name() const noexcept { return name_; }
  void Keep() noexcept { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
};

bool ParentFolderExists(std::string_view path) {
  const std::optional<std::string> parent = ParentDirectoryOf(path);
  return !parent || parent->empty() || DirectoryExists(*parent);
}

// A failed open, create or rename of a file, worded as Windows words it.
[[noreturn]] void ThrowFileError(std::string_view path, int code) {
  switch (code) {
    case ENOENT:
      if (!EndsInSeparator(path) && ParentFolderExists(path)) ThrowFileNotFound(path, code);
      ThrowPathNotFound(path, code);
    case ENOTDIR:
      ThrowPathNotFound(path, code);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      ThrowAccessDenied(path, code);
    default:
      ThrowSystemError(code);
  }
}

// A whole file is written in pieces of this size: one write of hundreds of megabytes runs
// slower, and far less evenly, than the same bytes in pieces that fit the caches.
constexpr std::size_t kWritePiece = 1 << 20;

// Files at least this large are read as a view of the system's cache of the file instead of
// a copy in memory of the process's own (see MapWholeFile).
constexpr std::uint64_t kMapFrom = std::uint64_t{1} << 20;

void Unmap(std::byte* data, std::size_t size) noexcept { ::munmap(data, size); }

// The whole file, loaded now as a read would load it, but left where the system caches it:
// fresh memory of the process's own must first be zeroed by the system and then filled by a
// copy, which for a large file costs more than writing it out again. None where the system
// cannot map or load the file that way; the caller then reads it.
//
// The view stays the file's: a writer that changes the file after this read and before the
// copy is written out changes the copy too, where a read would have kept the older bytes; and
// one that shortens it makes the write fail. Windows keeps writers out only during the read as
// well, so a copy made meanwhile was never promised to hold either version whole.
std::optional<ByteBuffer> MapWholeFile(const std::string& path, int fd, std::size_t size) {
  void* const view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) return std::nullopt;
  ByteBuffer bytes(static_cast<std::byte*>(view), size, &Unmap);
  if (::madvise(view, size, MADV_POPULATE_READ) != 0) {
    const int code = errno;
    // EINVAL: a system that cannot load a view ahead.
    if (code == EINVAL) return std::nullopt;
    struct stat now {};
    if (code == EFAULT && ::fstat(fd, &now) == 0 &&
        static_cast<std::uint64_t>(now.st_size) < size) {
      detail::ThrowShrankWhileRead(ShownPath(path), EIO);
    }
    ThrowSystemError(code == EFAULT ? EIO : code);
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0) ThrowSystemError(errno);
  if (static_cast<std::uint64_t>(now.st_size) < size)
    detail::ThrowShrankWhileRead(ShownPath(path), EIO);
  return bytes;
}

bool StatOf(std::string_view path, struct stat& info) noexcept {
  return !path.empty() && ::stat(NativePath(path).c_str(), &info) == 0;
}

// Root is refused by no permission bits, so a target that nobody may write counts as
// read-only all the same, as it would on Windows.
bool IsReadOnly(const std::string& native, const struct stat& info) noexcept {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(native.c_str(), W_OK) != 0;
}

void WriteAll(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kWritePiece));
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

// Links an open file to a name that must not exist yet (errno EEXIST when it does). By the
// descriptor itself where the system lets this process do so, which spares the walk through
// /proc; through /proc otherwise.
bool LinkAs(int fd, const std::string& name) noexcept {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The target is checked as the named route below checks it: a folder or a read-only file is
// refused, and a replacement keeps the replaced file's permissions and, where allowed, owner.
void CheckReplaceable(std::string_view path, const std::string& native, const struct stat& target) {
  if (S_ISDIR(target.st_mode) || IsReadOnly(native, target)) ThrowAccessDenied(path, EACCES);
}
void TakeOverAttributes(int fd, const struct stat& target) noexcept {
  ::fchmod(fd, target.st_mode & 07777);
  if (::fchown(fd, target.st_uid, target.st_gid) != 0) {
    // Only root may give a file away; anyone else keeps the file as their own.
  }
}

// A link is written through: the file it names gets the bytes, and the link stays a link.
// The path of that file when the target is a link; none when it is not. A link to nothing
// fails with the system's words.
std::optional<std::string> LinkedFileOf(std::string_view shown, const std::string& native) {
  struct stat link {};
  if (::lstat(native.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) ThrowFileError(shown, errno);
  return std::string(resolved.get());
}

enum class UnnamedWrite { Written, Linked, NotHere };

// The bytes go into a file without a name in the target's folder, which gets its name only
// once all of them are in: a write that fails, or a process that ends midway, leaves nothing
// behind. A new target is then simply linked (no temporary name to make and rename, and no
// look for the target beforehand: the link finds out); an existing one is replaced by a
// rename, as on the named route. Linked when the target turns out to be a link, which the
// caller then writes through. NotHere, with nothing left behind, where the file system has no
// nameless files or /proc is missing; the caller then takes the named route, which also
// reports any error of the folder itself.
UnnamedWrite WriteUnnamedThenLink(std::string_view shown, const std::string& native,
                                  std::span<const std::byte> bytes) {
  const std::size_t slash = native.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : native.substr(0, slash == 0 ? 1 : slash);
  const UniqueFd fd(::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return UnnamedWrite::NotHere;
  WriteAll(fd.Get(), bytes);
  if (LinkAs(fd.Get(), native)) return UnnamedWrite::Written;
  if (errno != EEXIST) return UnnamedWrite::NotHere;

  struct stat target {};
  // Gone again: the named route decides.
  if (::lstat(native.c_str(), &target) != 0) return UnnamedWrite::NotHere;
  if (S_ISLNK(target.st_mode)) return UnnamedWrite::Linked;
  CheckReplaceable(shown, native, target);
  TakeOverAttributes(fd.Get(), target);
  RemovedUnlessKept temporary(TemporarySiblingOf(native));
  if (!LinkAs(fd.Get(), temporary.Name())) {
    temporary.Keep();  // nothing was made under that name
    return UnnamedWrite::NotHere;
  }
  if (::rename(temporary.Name().c_str(), native.c_str()) != 0) ThrowFileError(shown, errno);
  temporary.Keep();
  return UnnamedWrite::Written;
}

}  // namespace

// The file systems here tell case apart.
std::string FileNameKey(std::string_view name) { return std::string(name); }

bool DirectoryExists(std::string_view path) noexcept {
  struct stat info {};
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool FileExists(std::string_view path) noexcept {
  struct stat info {};
  return !EndsInSeparator(path) && StatOf(path, info) && !S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFiles(std::string_view folder) {
  if (folder.empty()) ThrowPathNotFound(folder, ENOENT);
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(NativePath(folder).c_str()));
  if (!dir) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) ThrowPathNotFound(ShownPath(folder), code);
    if (code == EACCES || code == EPERM) ThrowAccessDenied(ShownPath(folder), code);
    ThrowSystemError(code);
  }
  const std::string prefix = detail::ChildPrefixOf(folder);
  std::vector<std::string> files;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) ThrowSystemError(errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // What a link points to decides, as for a folder given by its path. An entry that
      // cannot be looked at is not known to be a folder, so it stays in the list; reading it
      // will tell what is wrong with it.
      struct stat info {};
      is_folder =
          ::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    if (!is_folder) files.push_back(prefix + std::string(name));
  }
  return files;
}

void EnsureDirectory(std::string_view path) {
  const std::string native = NativePath(path);
  if (native.empty()) ThrowPathNotFound(path, ENOENT);
  // Outermost first: every prefix that ends before a separator, then the whole path.
  for (std::size_t end = 1; end <= native.size(); ++end) {
    if (end != native.size() && native[end] != '/') continue;
    const std::string prefix = native.substr(0, end);
    if (prefix.back() == '/') continue;
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    const int code = errno;
    struct stat info {};
    if (code == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (code == EACCES || code == EPERM || code == EROFS) ThrowAccessDenied(ShownPath(path), code);
    if (code == ENOENT) ThrowPathNotFound(ShownPath(path), code);
    // A file that holds one of the names gives the system's own words for it.
    ThrowSystemError(code);
  }
}

// Here a read may complete before the caller waits for it.
Task<ByteBuffer> ReadWholeFile(std::string path) {
  const UniqueFd fd(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) ThrowFileError(ShownPath(path), errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) ThrowSystemError(errno);
  // As on Windows, a folder cannot be opened as a file.
  if (S_ISDIR(info.st_mode)) ThrowAccessDenied(ShownPath(path), EISDIR);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxWholeFileSize) detail::ThrowTooLargeToRead(ShownPath(path), size, EFBIG);
  if (size >= kMapFrom) {
    if (std::optional<ByteBuffer> view = MapWholeFile(path, fd.Get(), size)) {
      co_return std::move(*view);
    }
  }
  ByteBuffer bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno);
    }
    if (got == 0) detail::ThrowShrankWhileRead(ShownPath(path), EIO);
    done += static_cast<std::size_t>(got);
  }
  co_return bytes;
}

Task<void> WriteWholeFile(std::string path, std::span<const std::byte> bytes) {
  const std::string shown = ShownPath(path);
  std::string native = NativePath(path);
  switch (WriteUnnamedThenLink(shown, native, bytes)) {
    case UnnamedWrite::Written:
      co_return;
    case UnnamedWrite::Linked:
      // The resolved path is a link no more.
      native = LinkedFileOf(shown, native).value_or(native);
      if (WriteUnnamedThenLink(shown, native, bytes) == UnnamedWrite::Written) co_return;
      break;
    case UnnamedWrite::NotHere:
      break;
  }

  if (std::optional<std::string> linked = LinkedFileOf(shown, native)) native = std::move(*linked);
  struct stat target {};
  const bool target_exists = ::stat(native.c_str(), &target) == 0;
  if (target_exists) CheckReplaceable(shown, native, target);
  RemovedUnlessKept temporary(TemporarySiblingOf(native));
  UniqueFd fd(::open(temporary.Name().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.Get() < 0) {
    const int code = errno;
    // Nothing was created, so there is nothing to remove.
    temporary.Keep();
    ThrowFileError(shown, code);
  }
  if (target_exists) TakeOverAttributes(fd.Get(), target);
  WriteAll(fd.Get(), bytes);
  if (fd.Close() != 0) ThrowSystemError(errno);
  if (::rename(temporary.Name().c_str(), native.c_str()) != 0) ThrowFileError(shown, errno);
  temporary.Keep();
  co_return;
}

}  // namespace ostrelle::platform
