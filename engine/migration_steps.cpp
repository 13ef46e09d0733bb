#include "engine/migration_steps.h"

#include <utility>

namespace ostrelle::engine::migration_steps {

void EnsureTargetFolder(const std::string& folder, std::string_view creation_line) {
  if (platform::DirectoryExists(folder)) return;
  platform::WriteLine(creation_line);
  platform::EnsureDirectory(folder);
}

// The strings are taken by value so that the coroutine owns them across the wait; bytes is the
// caller's and must outlive it.
Task<std::exception_ptr> GuardedRead(std::string progress, ProgressLine where, std::string path,
                                     platform::ByteBuffer& bytes) {
  if (where == ProgressLine::BeforeGuard) platform::WriteLine(progress);
  std::exception_ptr error;
  try {
    if (where == ProgressLine::InsideGuard) platform::WriteLine(progress);
    bytes = co_await platform::ReadWholeFile(std::move(path));
  } catch (...) {
    // Handed back as a value, since a handler may not contain co_await and the caller can then go
    // on awaiting.
    error = std::current_exception();
  }
  co_return error;
}

MigrationTaskStatus RecordFailure(std::exception_ptr& field, const std::exception_ptr& error,
                                  std::string_view prefix) {
  field = error;
  std::string line(prefix);
  line.append(MessageOf(error));
  platform::WriteLine(line);
  return MigrationTaskStatus::Failed;
}

}  // namespace ostrelle::engine::migration_steps
