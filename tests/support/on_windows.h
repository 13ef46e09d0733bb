#pragma once

#include "platform/operating_system.h"

namespace ostrelle::testing_support {

// Whether the tests run on Windows (under Wine here), where the tool does its real work.
inline bool OnWindows() {
  return platform::CurrentOperatingSystem() == platform::OperatingSystem::Windows;
}

}  // namespace ostrelle::testing_support
