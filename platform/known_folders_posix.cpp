#include "platform/known_folders.h"

namespace ostrelle::platform {

// There are no known folders here: every location becomes relative to the current folder.
std::string ProgramFilesFolder() { return {}; }
std::string ProgramFilesX86Folder() { return {}; }

}  // namespace ostrelle::platform
