#pragma once

#include <string>

namespace ostrelle::platform {

// The program files folders of Windows, or the empty string when the lookup fails (and
// always on systems without known folders).
std::string ProgramFilesFolder();
std::string ProgramFilesX86Folder();

}  // namespace ostrelle::platform
