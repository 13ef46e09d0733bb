#pragma once

#include <stdexcept>

namespace ostrelle::platform {

// What waiting on an operation raises once its cancellation has been requested. The front
// end treats it as the user's wish to stop, not as a failure.
class OperationCanceledError : public std::runtime_error {
 public:
  OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

}  // namespace ostrelle::platform
