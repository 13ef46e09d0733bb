#include "platform/utf16_windows.h"

#include <windows.h>

#include <climits>

#include "platform/error.h"

namespace ostrelle::platform {

namespace {

[[noreturn]] void ThrowConversionError(DWORD code) {
  throw SystemError(SystemMessage(static_cast<long>(code)), static_cast<long>(code));
}

// The length as the conversion calls take it.
int LengthOf(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) ThrowConversionError(ERROR_ARITHMETIC_OVERFLOW);
  return static_cast<int>(size);
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = LengthOf(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length == 0) ThrowConversionError(GetLastError());
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length) == 0) {
    ThrowConversionError(GetLastError());
  }
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = LengthOf(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  if (length == 0) ThrowConversionError(GetLastError());
  std::string narrow(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr,
                          nullptr) == 0) {
    ThrowConversionError(GetLastError());
  }
  return narrow;
}

}  // namespace ostrelle::platform
