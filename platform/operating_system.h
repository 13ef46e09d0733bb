#pragma once

namespace ostrelle::platform {

enum class OperatingSystem { Windows, Linux, MacOS, Other };

// The system the program runs on, as the system itself reports it.
OperatingSystem CurrentOperatingSystem();

}  // namespace ostrelle::platform
