#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/known_folders.h"
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

namespace {

std::string LookUp(REFKNOWNFOLDERID id) {
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  // The buffer is released whatever the call returned.
  const UniqueCoTaskMemory<wchar_t> path(raw);
  if (result != S_OK || !path) return {};
  return Narrow(path.Get());
}

}  // namespace

// A 32-bit process gets the x86 folder here too.
std::string ProgramFilesFolder() { return LookUp(FOLDERID_ProgramFiles); }
std::string ProgramFilesX86Folder() { return LookUp(FOLDERID_ProgramFilesX86); }

}  // namespace ostrelle::platform
