#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "tests/support/on_windows.h"

namespace ostrelle::platform {
namespace {

using testing_support::OnWindows;

TEST(SystemMessage, IsTheSystemsTextWithoutALineEnd) {
  const std::string text = SystemMessage(OnWindows() ? 5 : 13);  // access denied, both ways
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
  EXPECT_NE(text.back(), ' ');
}

// A code the system has no text for is shown in the hexadecimal that its "0x" announces.
TEST(SystemMessage, NamesACodeWithoutTextInHexadecimal) {
  if (!OnWindows()) GTEST_SKIP() << "the system's own words for unknown codes are used here";
  // Bit 29 marks a code of an application's own, which the system's table never holds.
  EXPECT_EQ(SystemMessage(0x2000BEEF), "Unknown error (0x2000BEEF)");
  EXPECT_EQ(SystemMessage(0x20001008), "Unknown error (0x20001008)");
}

}  // namespace
}  // namespace ostrelle::platform
