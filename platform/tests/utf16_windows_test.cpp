#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/utf16_windows.h"

namespace ostrelle::platform {
namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsNotWellFormed) {
  const std::string_view uebersicht =
      "\xc3\x9c"
      "bersicht";
  EXPECT_EQ(Widen(uebersicht),
            L"\u00dc"
            L"bersicht");
  EXPECT_EQ(Narrow(Widen(uebersicht)), uebersicht);
  EXPECT_EQ(Widen("a\xff"
                  "b"),
            L"a\ufffd"
            L"b");
  EXPECT_EQ(Narrow(std::wstring_view(L"a\xd800"
                                     L"b")),
            "a\xef\xbf\xbd"
            "b");
}

// More than the system's calls can take at once: the conversion fails instead of cutting
// the text short. The address space is only reserved, never touched.
TEST(Utf16, TextTooLongForOneConversionRaises) {
  const std::size_t size = std::size_t{INT_MAX} + 1;
  void* const reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(reserved, nullptr);
  try {
    Widen(std::string_view(static_cast<const char*>(reserved), size));
    ADD_FAILURE() << "no error";
  } catch (const SystemError& error) {
    EXPECT_EQ(error.Code(), ERROR_ARITHMETIC_OVERFLOW);
    EXPECT_EQ(error.what(), SystemMessage(ERROR_ARITHMETIC_OVERFLOW));
  }
  VirtualFree(reserved, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace ostrelle::platform
