#include <windows.h>

#include <stdexcept>

#include "tests/support/file_test_support.h"

namespace ostrelle::testing_support {

bool ExclusiveHold::Supported() { return true; }

ExclusiveHold::ExclusiveHold(const std::filesystem::path& file)
    : handle_(reinterpret_cast<std::intptr_t>(
          CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))) {
  if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("the file could not be held");
  }
}

ExclusiveHold::~ExclusiveHold() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

namespace {
void AddAttributes(const std::filesystem::path& file, DWORD attributes) {
  const DWORD now = GetFileAttributesW(file.c_str());
  if (now == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(file.c_str(), now | attributes)) {
    throw std::runtime_error("the attributes could not be set");
  }
}
}  // namespace

void MarkHiddenAndSystem(const std::filesystem::path& file) {
  AddAttributes(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void GiveDistinctAttributes(const std::filesystem::path& file) { MarkHiddenAndSystem(file); }

bool HasDistinctAttributes(const std::filesystem::path& file) {
  const DWORD now = GetFileAttributesW(file.c_str());
  const DWORD wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return now != INVALID_FILE_ATTRIBUTES && (now & wanted) == wanted;
}

bool FileSizeLimit::Supported() { return false; }
FileSizeLimit::FileSizeLimit(std::uint64_t) {
  throw std::logic_error("there is no file size limit here");
}
FileSizeLimit::~FileSizeLimit() = default;

std::optional<std::string> RunWithoutPrivileges(const std::function<std::string()>&) {
  return std::nullopt;
}

}  // namespace ostrelle::testing_support
