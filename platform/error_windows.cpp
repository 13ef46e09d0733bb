#include "platform/error.h"

#include <windows.h>

#include <cstdio>
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {

std::string SystemMessage(long code) {
  wchar_t* raw = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
  const UniqueLocalMemory<wchar_t> owned(raw);
  if (length == 0) {
    char hex[16] = {};
    std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(code));
    return std::string("Unknown error (0x") + hex + ")";
  }
  std::wstring_view text(raw, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  return Narrow(text);
}

}  // namespace ostrelle::platform
