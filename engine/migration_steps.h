#pragma once

#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "engine/migration_result.h"
#include "engine/migration_task_status.h"
#include "platform/byte_buffer.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/task.h"

// The steps that the templates file migration and the report folder migrations share.
namespace ostrelle::engine::migration_steps {

// Where a kind's progress line stands against the guard of the file operation it announces.
// The templates file writes it inside, so that a console failing on that line fails the step
// as its read or write would; the report folders write it before, where such a failure ends
// the run.
enum class ProgressLine { InsideGuard, BeforeGuard };

// Makes the version 5 folder, with its missing parents, when it is not there, announcing it
// first. Not guarded: a folder that cannot be made ends the run.
void EnsureTargetFolder(const std::string& folder, std::string_view creation_line);

// Writes the progress line, then reads the whole file into bytes. Gives the error of any kind
// that the guard caught, raised when the read starts or while it is awaited, or none.
Task<std::exception_ptr> GuardedRead(std::string progress, ProgressLine where, std::string path,
                                     platform::ByteBuffer& bytes);

// Writes the progress line, then writes the bytes as the whole file that target_of() names;
// working out the target belongs to the guard. Gives the caught error, or none. The bytes stay
// alive in the caller until this completes.
template <typename TargetOf>
Task<std::exception_ptr> GuardedWrite(std::string progress, ProgressLine where, TargetOf target_of,
                                      std::span<const std::byte> bytes) {
  if (where == ProgressLine::BeforeGuard) platform::WriteLine(progress);
  std::exception_ptr error;
  try {
    if (where == ProgressLine::InsideGuard) platform::WriteLine(progress);
    co_await platform::WriteWholeFile(target_of(), bytes);
  } catch (...) {
    error = std::current_exception();
  }
  co_return error;
}

// Keeps the error in the kind's field first, so that it is there even when the line cannot be
// written, then tells its message after the prefix. Gives Failed.
MigrationTaskStatus RecordFailure(std::exception_ptr& field, const std::exception_ptr& error,
                                  std::string_view prefix);

}  // namespace ostrelle::engine::migration_steps
