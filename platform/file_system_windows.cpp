#include <windows.h>

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/file_system_detail.h"
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

namespace {

using detail::EndsInSeparator;
using detail::ThrowAccessDenied;
using detail::ThrowFileNotFound;
using detail::ThrowInUse;
using detail::ThrowPathNotFound;
using detail::ThrowSystemError;

// One ReadFile or WriteFile call moves less than 4 GiB, so a whole file goes in chunks.
constexpr DWORD kChunkBytes = DWORD{64} << 20;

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

bool AttributesOf(std::string_view path, DWORD& attributes) noexcept {
  if (path.empty()) return false;
  try {
    attributes = GetFileAttributesW(Widen(path).c_str());
  } catch (...) {
    return false;
  }
  return attributes != INVALID_FILE_ATTRIBUTES;
}

// The outcome of one read or write: a Windows error code and the bytes moved.
struct IoOutcome {
  DWORD error = ERROR_SUCCESS;
  DWORD transferred = 0;
};

// One overlapped read or write, awaited. It is started when the coroutine suspends; the
// system completes it on a thread of the pool, and the coroutine goes on there.
class IoOperation {
 public:
  IoOperation(HANDLE file, PTP_IO io, bool writing, void* buffer, DWORD size,
              std::uint64_t offset) noexcept
      : file_(file), io_(io), writing_(writing), buffer_(buffer), size_(size) {
    overlapped_.Offset = static_cast<DWORD>(offset);
    overlapped_.OffsetHigh = static_cast<DWORD>(offset >> 32);
  }
  IoOperation(const IoOperation&) = delete;
  IoOperation& operator=(const IoOperation&) = delete;

  bool await_ready() const noexcept { return false; }

  bool await_suspend(std::coroutine_handle<> waiter) noexcept {
    waiter_ = waiter;
    const PTP_IO io = io_;
    StartThreadpoolIo(io);
    // Once the call has queued its completion, the coroutine may already be running on
    // another thread, and this object with it may be gone: touch no member after it.
    const BOOL done = writing_ ? WriteFile(file_, buffer_, size_, nullptr, &overlapped_)
                               : ReadFile(file_, buffer_, size_, nullptr, &overlapped_);
    if (done) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return true;
    // Failed at once: no completion will come, so the coroutine goes on here.
    CancelThreadpoolIo(io);
    outcome_.error = error;
    return false;
  }

  IoOutcome await_resume() const noexcept { return outcome_; }

  // The pool's callback for every file bound with ThreadpoolFile.
  static void CALLBACK Completed(PTP_CALLBACK_INSTANCE, PVOID, PVOID overlapped, ULONG result,
                                 ULONG_PTR transferred, PTP_IO) noexcept {
    // The OVERLAPPED is the first member, so its address is the operation's.
    IoOperation* const operation = reinterpret_cast<IoOperation*>(overlapped);
    operation->outcome_.error = result;
    operation->outcome_.transferred = static_cast<DWORD>(transferred);
    operation->waiter_.resume();
  }

 private:
  OVERLAPPED overlapped_{};
  HANDLE file_;
  PTP_IO io_;
  bool writing_;
  void* buffer_;
  DWORD size_;
  std::coroutine_handle<> waiter_;
  IoOutcome outcome_;
};

static_assert(std::is_standard_layout_v<IoOperation>);

// A file opened for overlapped I/O and bound to the thread pool's I/O completion.
class ThreadpoolFile {
 public:
  explicit ThreadpoolFile(UniqueKernelHandle file)
      : file_(std::move(file)),
        io_(CreateThreadpoolIo(file_.Get(), &IoOperation::Completed, nullptr, nullptr)) {
    if (io_ == nullptr) ThrowSystemError(GetLastError());
  }
  ThreadpoolFile(const ThreadpoolFile&) = delete;
  ThreadpoolFile& operator=(const ThreadpoolFile&) = delete;
  ~ThreadpoolFile() { Close(); }

  IoOperation Read(void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return IoOperation(file_.Get(), io_, false, buffer, size, offset);
  }
  IoOperation Write(const void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return IoOperation(file_.Get(), io_, true, const_cast<void*>(buffer), size, offset);
  }

  // No operation may be outstanding. The file goes first, then its binding, which may be
  // released from within the binding's own callback.
  void Close() noexcept {
    file_.Reset();
    if (io_ != nullptr) CloseThreadpoolIo(std::exchange(io_, nullptr));
  }

 private:
  UniqueKernelHandle file_;
  PTP_IO io_;
};

// The file that a write goes to first, deleted unless it took the target's place.
class TemporarySibling {
 public:
  // Created new beside the target; a failure is worded for the target.
  explicit TemporarySibling(std::string_view target) {
    for (int attempt = 0;; ++attempt) {
      name_ = Widen(detail::TemporarySiblingOf(target, GetCurrentProcessId()));
      // Others may read the new content while it is written.
      handle_.Reset(CreateFileW(name_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
      if (handle_) return;
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS || attempt == 10) {
        name_.clear();
        ThrowFileError(target, error);
      }
    }
  }
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;
  ~TemporarySibling() {
    handle_.Reset();
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }

  const std::wstring& Name() const noexcept { return name_; }
  UniqueKernelHandle TakeHandle() noexcept { return std::move(handle_); }
  void Keep() noexcept { name_.clear(); }

 private:
  std::wstring name_;
  UniqueKernelHandle handle_;
};

// The attributes a replaced file hands on to its replacement; read-only never gets this far.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Puts the fully written temporary file in the target's place in one step. An existing
// target is replaced, so that its attributes and security stay with the name.
void PutInPlace(std::string_view path, const std::wstring& target, const std::wstring& temporary,
                DWORD target_attributes) {
  if (target_attributes != INVALID_FILE_ATTRIBUTES) {
    if (!SetFileAttributesW(temporary.c_str(), target_attributes & kKeptAttributes)) {
      ThrowSystemError(GetLastError());
    }
    // Opened as the replace opens it, to tell a target in use or denied by its own words
    // (the replace reports both alike, and some systems leave a file of their own behind).
    const UniqueKernelHandle probe(
        CreateFileW(target.c_str(), GENERIC_READ | DELETE | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    0, nullptr));
    const DWORD error = probe ? ERROR_SUCCESS : GetLastError();
    // A target that went away meanwhile is written as a new file.
    if (error != ERROR_FILE_NOT_FOUND) {
      if (error != ERROR_SUCCESS) ThrowFileError(path, error);
      if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) return;
      ThrowFileError(path, GetLastError());
    }
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(), 0)) ThrowFileError(path, GetLastError());
}

// Creates the folder, and first its missing ancestors; failures name the path asked for.
void CreateFolderChain(std::string_view folder, std::string_view asked) {
  const std::wstring wide = Widen(folder);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
    const std::optional<std::string> parent = ParentDirectoryOf(folder);
    // No parent to make: the drive or the root is missing.
    if (!parent || parent->empty()) ThrowPathNotFound(asked, error);
    CreateFolderChain(*parent, asked);
    if (CreateDirectoryW(wide.c_str(), nullptr)) return;
    error = GetLastError();
  }
  // A folder that is there already is what was asked for (a root answers denied).
  if (DirectoryExists(folder)) return;
  if (error == ERROR_ACCESS_DENIED) ThrowAccessDenied(asked, error);
  if (error == ERROR_PATH_NOT_FOUND) ThrowPathNotFound(asked, error);
  // A file that holds one of the names gives the system's own words for it.
  ThrowSystemError(error);
}

[[noreturn]] void ThrowListingError(std::string_view folder, DWORD error) {
  if (error == ERROR_ACCESS_DENIED) ThrowAccessDenied(folder, error);
  // Missing, or a file: the system words the second in several ways.
  if (!DirectoryExists(folder)) ThrowPathNotFound(folder, error);
  ThrowSystemError(error);
}

}  // namespace

bool DirectoryExists(std::string_view path) noexcept {
  DWORD attributes = 0;
  return AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(std::string_view path) noexcept {
  DWORD attributes = 0;
  return !EndsInSeparator(path) && AttributesOf(path, attributes) &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> ListFiles(std::string_view folder) {
  if (folder.empty()) ThrowPathNotFound(folder, ERROR_PATH_NOT_FOUND);
  const std::string prefix =
      EndsInSeparator(folder) ? std::string(folder) : std::string(folder) + "\\";
  WIN32_FIND_DATAW entry;
  const UniqueFindHandle find(FindFirstFileExW(Widen(prefix + "*").c_str(), FindExInfoBasic, &entry,
                                               FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
  std::vector<std::string> files;
  if (!find) {
    const DWORD error = GetLastError();
    // Nothing at all inside, not even "." and "..", as at the root of a drive.
    if (error == ERROR_FILE_NOT_FOUND && DirectoryExists(folder)) return files;
    ThrowListingError(folder, error);
  }
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(prefix + Narrow(entry.cFileName));
    }
  } while (FindNextFileW(find.Get(), &entry));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) ThrowListingError(folder, error);
  return files;
}

void EnsureDirectory(std::string_view path) { CreateFolderChain(path, path); }

Task<ByteBuffer> ReadWholeFile(std::string path) {
  // Others may read meanwhile, but not write.
  UniqueKernelHandle handle(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A folder, too, fails here, as denied.
  if (!handle) ThrowFileError(path, GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.Get(), &size)) ThrowSystemError(GetLastError());
  const auto length = static_cast<std::uint64_t>(size.QuadPart);
  if (length > kMaxWholeFileSize) {
    detail::ThrowTooLargeToRead(path, length, ERROR_FILE_TOO_LARGE);
  }
  ThreadpoolFile file(std::move(handle));
  ByteBuffer bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunkBytes));
    IoOperation read = file.Read(bytes.data() + done, chunk, done);
    const IoOutcome outcome = co_await read;
    if (outcome.error == ERROR_HANDLE_EOF ||
        (outcome.error == ERROR_SUCCESS && outcome.transferred == 0)) {
      detail::ThrowShrankWhileRead(path, ERROR_HANDLE_EOF);
    }
    if (outcome.error != ERROR_SUCCESS) ThrowFileError(path, outcome.error);
    done += outcome.transferred;
  }
  co_return bytes;
}

Task<void> WriteWholeFile(std::string path, std::span<const std::byte> bytes) {
  const std::wstring target = Widen(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // Checked here because an administrator may open a read-only file for writing under some
  // systems, and the replace below would not ask.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    ThrowAccessDenied(path, ERROR_ACCESS_DENIED);
  }

  TemporarySibling temporary(path);
  {
    ThreadpoolFile file(temporary.TakeHandle());
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto chunk =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunkBytes));
      IoOperation write = file.Write(bytes.data() + done, chunk, done);
      const IoOutcome outcome = co_await write;
      if (outcome.error != ERROR_SUCCESS) ThrowFileError(path, outcome.error);
      if (outcome.transferred == 0) ThrowSystemError(ERROR_WRITE_FAULT);
      done += outcome.transferred;
    }
  }
  PutInPlace(path, target, temporary.Name(), attributes);
  temporary.Keep();
}

}  // namespace ostrelle::platform
