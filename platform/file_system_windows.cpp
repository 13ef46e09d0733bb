#include <windows.h>

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <string>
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

// A file opened for overlapped I/O. Each read or write signals the file's event when the
// system completes it, and a wait of the thread pool on that event resumes the awaiting
// coroutine on a pool thread. The file is deliberately not bound to an I/O completion port:
// some systems (Wine among them) still queue a completion for a call that failed at once,
// which would then arrive after its operation had gone. An event that nobody waits for any
// more is harmless.
class OverlappedFile {
 public:
  explicit OverlappedFile(UniqueKernelHandle file)
      : file_(std::move(file)), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!event_) ThrowSystemError(GetLastError());
    wait_ = CreateThreadpoolWait(&OverlappedFile::Signalled, this, nullptr);
    if (wait_ == nullptr) ThrowSystemError(GetLastError());
  }
  OverlappedFile(const OverlappedFile&) = delete;
  OverlappedFile& operator=(const OverlappedFile&) = delete;
  // No operation is outstanding here, and a wait fires once, so none is set either. The
  // coroutine may be running inside the wait's own callback, which may release the wait.
  ~OverlappedFile() { CloseThreadpoolWait(wait_); }

  // One read or write of the bytes at the offset, awaited.
  class Operation {
   public:
    Operation(OverlappedFile& file, bool writing, void* buffer, DWORD size,
              std::uint64_t offset) noexcept
        : file_(file), writing_(writing), buffer_(buffer), size_(size), offset_(offset) {}

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> waiter) noexcept {
      OverlappedFile& file = file_;
      file.overlapped_ = OVERLAPPED{};
      file.overlapped_.Offset = static_cast<DWORD>(offset_);
      file.overlapped_.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
      file.overlapped_.hEvent = file.event_.Get();
      file.waiter_ = waiter;
      file.outcome_ = IoOutcome{};
      const BOOL done =
          writing_ ? WriteFile(file.file_.Get(), buffer_, size_, nullptr, &file.overlapped_)
                   : ReadFile(file.file_.Get(), buffer_, size_, nullptr, &file.overlapped_);
      if (!done) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
          // Failed at once: the coroutine goes on here.
          file.outcome_.error = error;
          return false;
        }
      }
      // Pending, or done at once: either way the event is signalled. Once the wait is set,
      // the coroutine may already be running on another thread: touch nothing after it.
      SetThreadpoolWait(file.wait_, file.event_.Get(), nullptr);
      return true;
    }

    IoOutcome await_resume() const noexcept { return file_.outcome_; }

   private:
    OverlappedFile& file_;
    bool writing_;
    void* buffer_;
    DWORD size_;
    std::uint64_t offset_;
  };

  Operation Read(void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return Operation(*this, false, buffer, size, offset);
  }
  Operation Write(const void* buffer, DWORD size, std::uint64_t offset) noexcept {
    return Operation(*this, true, const_cast<void*>(buffer), size, offset);
  }

 private:
  static void CALLBACK Signalled(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WAIT,
                                 TP_WAIT_RESULT) noexcept {
    OverlappedFile& file = *static_cast<OverlappedFile*>(context);
    DWORD transferred = 0;
    if (GetOverlappedResult(file.file_.Get(), &file.overlapped_, &transferred, FALSE)) {
      file.outcome_ = IoOutcome{ERROR_SUCCESS, transferred};
    } else {
      file.outcome_ = IoOutcome{GetLastError(), transferred};
    }
    file.waiter_.resume();
  }

  UniqueKernelHandle file_;
  UniqueKernelHandle event_;
  PTP_WAIT wait_ = nullptr;
  OVERLAPPED overlapped_{};
  std::coroutine_handle<> waiter_;
  IoOutcome outcome_;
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
  const std::string prefix = detail::ChildPrefixOf(folder);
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
  OverlappedFile file(std::move(handle));
  ByteBuffer bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunkBytes));
    const IoOutcome outcome = co_await file.Read(bytes.data() + done, chunk, done);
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
    OverlappedFile file(temporary.TakeHandle());
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto chunk =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunkBytes));
      const IoOutcome outcome = co_await file.Write(bytes.data() + done, chunk, done);
      if (outcome.error != ERROR_SUCCESS) ThrowFileError(path, outcome.error);
      if (outcome.transferred == 0) ThrowSystemError(ERROR_WRITE_FAULT);
      done += outcome.transferred;
    }
  }
  PutInPlace(path, target, temporary.Name(), attributes);
  temporary.Keep();
}

}  // namespace ostrelle::platform
