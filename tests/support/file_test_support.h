#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Conditions on a real disk that the file-system tests need and that only one of the two
// systems can make. Each says whether it is possible here, so that a test can skip
// with its reason.
namespace ostrelle::testing_support {

// Keeps a file open on a handle of its own that shares nothing, as another program might.
class ExclusiveHold {
 public:
  // False where files cannot be held against other openers.
  static bool Supported();
  explicit ExclusiveHold(const std::filesystem::path& file);
  ~ExclusiveHold();
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

 private:
  std::intptr_t handle_;
};

// Marks a file hidden and system where the file system has such attributes (elsewhere a
// name that starts with a full stop is what hides a file).
void MarkHiddenAndSystem(const std::filesystem::path& file);

// Attributes a new file never has (hidden and system on Windows, mode 0604 elsewhere), to
// see whether a replaced file keeps its own.
void GiveDistinctAttributes(const std::filesystem::path& file);
bool HasDistinctAttributes(const std::filesystem::path& file);

// While alive, every write of this process that would make a file larger than the limit
// fails (and the signal for it is ignored), where the system has such a limit.
class FileSizeLimit {
 public:
  static bool Supported();
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previous_soft_ = 0;
  std::intptr_t previous_handler_ = 0;
};

// Runs the function in a child process that has no administrator's or root's rights, so
// that folders the test made unreadable really are unreadable; gives back the function's
// text. None where this cannot be done.
std::optional<std::string> RunWithoutPrivileges(const std::function<std::string()>& function);

}  // namespace ostrelle::testing_support
