#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <random>
#include <string>

#include "platform/error.h"
#include "platform/file_system.h"

namespace ostrelle::platform {

namespace {

// The program writes Windows paths; here both separators mean '/'.
std::string NativePath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

bool EndsInSeparator(std::string_view path) { return !path.empty() && IsSeparator(path.back()); }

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
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

std::string Quoted(std::string_view text, std::string_view path, std::string_view tail) {
  std::string message(text);
  message.append(path).append(tail);
  return message;
}

[[noreturn]] void ThrowNotFoundFile(std::string_view path, int code) {
  throw SystemError(Quoted("Could not find file '", path, "'."), code);
}
[[noreturn]] void ThrowNotFoundPath(std::string_view path, int code) {
  throw SystemError(Quoted("Could not find a part of the path '", path, "'."), code);
}
[[noreturn]] void ThrowDenied(std::string_view path, int code) {
  throw SystemError(Quoted("Access to the path '", path, "' is denied."), code);
}
[[noreturn]] void ThrowSystem(int code) { throw SystemError(SystemMessage(code), code); }

bool ParentFolderExists(std::string_view path) {
  const std::optional<std::string> parent = ParentDirectoryOf(path);
  return !parent || parent->empty() || DirectoryExists(*parent);
}

// Maps a failed open or stat of a file the same way Windows words it.
[[noreturn]] void ThrowFileError(std::string_view path, int code) {
  switch (code) {
    case ENOENT:
      if (ParentFolderExists(path) && !EndsInSeparator(path)) ThrowNotFoundFile(path, code);
      ThrowNotFoundPath(path, code);
    case ENOTDIR:
      ThrowNotFoundPath(path, code);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      ThrowDenied(path, code);
    default:
      ThrowSystem(code);
  }
}

bool StatIs(std::string_view path, mode_t type) noexcept {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(NativePath(path).c_str(), &info) != 0) return false;
  return (info.st_mode & S_IFMT) == type;
}

// A name beside the target that no other writer picks.
std::string TemporaryNameFor(const std::string& native_target) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  const std::size_t slash = native_target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : native_target.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? native_target : native_target.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random()) + ".tmp";
}

}  // namespace

bool DirectoryExists(std::string_view path) noexcept { return StatIs(path, S_IFDIR); }

bool FileExists(std::string_view path) noexcept {
  if (path.empty() || EndsInSeparator(path)) return false;
  struct stat info {};
  return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFiles(std::string_view folder) {
  const std::string native = NativePath(folder);
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(native.empty() ? "." : native.c_str()));
  if (!dir) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) ThrowNotFoundPath(folder, code);
    if (code == EACCES || code == EPERM) ThrowDenied(folder, code);
    ThrowSystem(code);
  }
  const std::string prefix =
      EndsInSeparator(folder) || folder.empty() ? std::string(folder) : std::string(folder) + "\\";
  std::vector<std::string> files;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) ThrowSystem(errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0) continue;
    if (S_ISDIR(info.st_mode)) continue;
    files.push_back(prefix + std::string(name));
  }
  return files;
}

void EnsureDirectory(std::string_view path) {
  const std::string native = NativePath(path);
  if (native.empty()) ThrowNotFoundPath(path, ENOENT);
  // Outermost first: every prefix that ends before a separator, then the whole path.
  for (std::size_t end = 1; end <= native.size(); ++end) {
    if (end != native.size() && native[end] != '/') continue;
    const std::string prefix = native.substr(0, end);
    if (prefix.back() == '/') continue;
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    const int code = errno;
    struct stat info {};
    if (code == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (code == EACCES || code == EPERM || code == EROFS) ThrowDenied(path, code);
    if (code == ENOENT) ThrowNotFoundPath(path, code);
    ThrowSystem(code);
  }
}

Task<ByteBuffer> ReadWholeFile(std::string path) {
  const std::string native = NativePath(path);
  const UniqueFd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) ThrowFileError(path, errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) ThrowSystem(errno);
  // As on Windows, a folder cannot be opened as a file.
  if (S_ISDIR(info.st_mode)) ThrowDenied(path, EISDIR);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kMaxWholeFileSize) {
    throw SystemError("The file '" + path + "' is too large to be read whole: it holds " +
                          std::to_string(size) + " bytes, and at most " +
                          std::to_string(kMaxWholeFileSize) + " can be read.",
                      EFBIG);
  }
  ByteBuffer bytes(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowSystem(errno);
    }
    if (got == 0) {
      throw SystemError("The file '" + path + "' became shorter while it was read.", EIO);
    }
    done += static_cast<std::size_t>(got);
  }
  co_return bytes;
}

Task<void> WriteWholeFile(std::string path, std::span<const std::byte> bytes) {
  const std::string native = NativePath(path);
  struct stat target {};
  const bool target_exists = ::stat(native.c_str(), &target) == 0;
  if (target_exists) {
    if (S_ISDIR(target.st_mode)) ThrowDenied(path, EISDIR);
    // Root is never refused by the kernel; a target without write bits is read-only all the
    // same.
    if ((target.st_mode & 0222) == 0 || ::access(native.c_str(), W_OK) != 0) {
      ThrowDenied(path, EACCES);
    }
  }

  const std::string temporary = TemporaryNameFor(native);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.Get() < 0) ThrowFileError(path, errno);
  struct RemoveUnlessKept {
    const std::string& name;
    bool keep = false;
    ~RemoveUnlessKept() {
      if (!keep) ::unlink(name.c_str());
    }
  } cleanup{temporary};

  if (target_exists) ::fchmod(fd.Get(), target.st_mode & 07777);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.Get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowSystem(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (fd.Close() != 0) ThrowSystem(errno);
  if (::rename(temporary.c_str(), native.c_str()) != 0) ThrowFileError(path, errno);
  cleanup.keep = true;
  co_return;
}

}  // namespace ostrelle::platform
