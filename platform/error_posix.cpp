/*
 * Turns an errno value into the C library's text for it.
 */
#include "platform/error.h"

#include <cstring>

namespace ostrelle::platform {

std::string SystemMessage(long code) { return std::strerror(static_cast<int>(code)); }

}  // namespace ostrelle::platform
