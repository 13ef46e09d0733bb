#include "engine/migration_result.h"

#include <stdexcept>
#include <string_view>

namespace ostrelle::engine {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendKind(std::string& text, bool found, std::string_view name, MigrationTaskStatus status,
                const std::exception_ptr& error) {
  // A kind that was not found gets no line, whatever its status says.
  if (!found) return;
  text.append(name).append(" Migration ").append(TextOf(status)).append(kLineEnd);
  if (error) {
    text.append(name).append(" Migration Exception: ").append(MessageOf(error)).append(kLineEnd);
  }
}

}  // namespace

std::string MessageOf(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined, so "no error" is answered here.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    // Something thrown that is no std::exception carries no message; its summary line then ends
    // after the prefix.
    return {};
  }
}

std::string MigrationResult::ToString() const {
  std::string text = "Migration ";
  text.append(TextOf(Status)).append(kLineEnd);
  AppendKind(text, VoxaFound, "VOXA", VoxaStatus, VoxaException);
  AppendKind(text, CustomReporterFound, "Custom Reporter", CustomReporterStatus,
             CustomReporterException);
  AppendKind(text, CustomUserReportsFound, "Custom User Reports", CustomUserReportsStatus,
             CustomUserReportsException);
  return text;
}

}  // namespace ostrelle::engine
