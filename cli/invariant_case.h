#pragma once

#include <string>
#include <string_view>

namespace ostrelle::cli {

// Text in UTF-8 with every letter in its lower case, by Unicode's simple case mapping and
// never by the user's language settings (so "I" becomes "i" on a Turkish system as well).
// Bytes that are not UTF-8 pass unchanged.
std::string ToLowerInvariant(std::string_view utf8);

// The text without the white space (Unicode's White_Space characters, line ends among them)
// at its two ends.
std::string_view TrimWhiteSpace(std::string_view utf8);

}  // namespace ostrelle::cli
