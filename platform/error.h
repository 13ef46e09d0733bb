#pragma once

#include <stdexcept>
#include <string>

namespace ostrelle::platform {

// An operating-system failure. Its message is the text users see, after a prefix of the
// caller's; the code is the system's own (a Windows error code or an errno value).
class SystemError : public std::runtime_error {
 public:
  SystemError(const std::string& message, long code) : std::runtime_error(message), code_(code) {}

  long Code() const noexcept { return code_; }

 private:
  long code_;
};

// The system's own text for an error code, without a trailing line end.
std::string SystemMessage(long code);

}  // namespace ostrelle::platform
