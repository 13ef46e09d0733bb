/*
 * Maps the kernel name that uname reports to the enum; macOS calls its kernel Darwin, and a failed
 * call gives Other.
 */
#include <sys/utsname.h>

#include <string_view>

#include "platform/operating_system.h"

namespace ostrelle::platform {

OperatingSystem CurrentOperatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return OperatingSystem::Other;
  const std::string_view system = name.sysname;
  if (system == "Linux") return OperatingSystem::Linux;
  if (system == "Darwin") return OperatingSystem::MacOS;
  return OperatingSystem::Other;
}

}  // namespace ostrelle::platform
