#pragma once

#include <string>
#include <string_view>

namespace ostrelle::platform {

// The program keeps text as UTF-8; Windows takes and gives UTF-16. A sequence that is not
// well formed becomes U+FFFD; a conversion that the system fails raises a SystemError.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace ostrelle::platform
