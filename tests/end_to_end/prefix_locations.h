#pragma once

#include <string_view>

// Where the tool looks in the 64-bit prefix the end-to-end tests run in. The vendors' folders
// above the two base folders are what each test clears.
namespace ostrelle::end_to_end {

inline constexpr std::string_view kOldBase =
    "C:\\Program Files (x86)\\Merrigal Software\\Vellanto Suite";
inline constexpr std::string_view kNewBase = "C:\\Program Files\\KEVO\\Vellanto5";
inline constexpr std::string_view kOldVendor = "C:\\Program Files (x86)\\Merrigal Software";
inline constexpr std::string_view kNewVendor = "C:\\Program Files\\KEVO";
// A folder outside both trees, for what the tool must never touch or may reach only through
// a link.
inline constexpr std::string_view kOutside = "C:\\ostrelle-outside";

}  // namespace ostrelle::end_to_end
