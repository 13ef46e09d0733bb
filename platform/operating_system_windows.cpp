#include "platform/operating_system.h"

namespace ostrelle::platform {

// This half is built only for Windows.
OperatingSystem CurrentOperatingSystem() { return OperatingSystem::Windows; }

}  // namespace ostrelle::platform
