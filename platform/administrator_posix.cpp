#include "platform/administrator.h"

namespace ostrelle::platform {

// There are no Windows tokens here; the front end refuses other systems before asking.
bool IsRunningAsAdministrator() { return false; }

}  // namespace ostrelle::platform
