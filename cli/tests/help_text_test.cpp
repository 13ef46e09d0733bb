/*
 * Compares the help with expected text byte for byte, line ends included, at widths where it wraps
 * and where it does not. HelpText is checked as header, option lines and extended text put
 * together; FormatOptionLine is then checked alone on a narrow column, where each wrapping rule
 * shows with few characters. Only the option descriptions depend on the width.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/help_text.h"

namespace ostrelle::cli {
namespace {

const std::string kHeader =
    "A tool to migrate VOXA templates, custom reporter templates and custom user reports from "
    "Vellanto 4 to Vellanto 5.\r\n"
    "\r\n"
    "Usage: Vellanto.Ostrelle [options] [[--] <arg>...]\r\n"
    "\r\n"
    "Options:\r\n";

// The lines that look empty hold the indent's blanks, which are part of the expected bytes.
const std::string kExtended =
    "Exit Codes:\r\n"
    "             0 - All succeeded\r\n"
    "             1 - Failed\r\n"
    "             2 - Partially succeeded\r\n"
    "             3 - Nothing to migrate\r\n"
    "             4 - All skipped\r\n"
    "             5 - Insufficient Permissions\r\n"
    "             6 - Unsupported OS\r\n"
    "Remarks:\r\n"
    "             This tool is used to migrate VOXA templates,\r\n"
    "                 custom reporter templates and custom user reports\r\n"
    "                 from Vellanto 4 to Vellanto 5.\r\n"
    "             \r\n"
    "             The tool will prompt you to confirm if you want\r\n"
    "                 to continue if no templates are found to migrate.\r\n"
    "             \r\n"
    "Platforms:\r\n"
    "             Windows     - Supported\r\n"
    "             \r\n"
    "             Linux       - Not supported\r\n"
    "             OSX         - Not supported\r\n"
    "             Other       - Not supported\r\n"
    "             \r\n";

// Descriptions start after 26 characters: 2 for the indent, 22 for --skip-custom-reporter, the
// longest name, and 2 for the gap.
const std::string kOptionsAt80 =
    "  --skip-voxa             Skip VOXA template migration\r\n"
    "  --skip-custom-reporter  Skip custom reporter template migration\r\n"
    "  --skip-user-reports     Skip custom user reports migration\r\n"
    "  -?|-h|--help            Show help information.\r\n";

// At 50 columns 24 characters remain: "Skip custom user reports" fills them exactly, and the next
// word moves to a line indented by 26.
const std::string kOptionsAt50 =
    "  --skip-voxa             Skip VOXA template\r\n"
    "                          migration\r\n"
    "  --skip-custom-reporter  Skip custom reporter\r\n"
    "                          template migration\r\n"
    "  --skip-user-reports     Skip custom user reports\r\n"
    "                          migration\r\n"
    "  -?|-h|--help            Show help information.\r\n";

TEST(HelpText, IsByteForByteAt80Columns) {
  EXPECT_EQ(HelpText(80), kHeader + kOptionsAt80 + kExtended);
}

TEST(HelpText, WrapsTheDescriptionsOnly) {
  EXPECT_EQ(HelpText(50), kHeader + kOptionsAt50 + kExtended);
  // From 65 columns on nothing wraps.
  EXPECT_EQ(HelpText(65), HelpText(80));
  // The longest description has 39 characters, and 26 + 39 = 65, so at 64 its last word has to
  // wrap.
  EXPECT_NE(HelpText(64), HelpText(80));
}

TEST(HelpText, ExtendedTextHasItsExactShape) {
  EXPECT_EQ(kExtendedHelpText.size(), 801u);
  // HelpText ends the text with one more line end than the constant has.
  EXPECT_EQ(std::string(kExtendedHelpText) + "\r\n", kExtended);
}

TEST(HelpText, WidthFallsBackTo80) {
  EXPECT_EQ(LineWidthFrom(std::nullopt), 80);
  EXPECT_EQ(LineWidthFrom(0), 80);
  EXPECT_EQ(LineWidthFrom(-3), 80);
  // The fallback is for missing, zero and negative widths; even 1 is kept.
  EXPECT_EQ(LineWidthFrom(1), 1);
  EXPECT_EQ(LineWidthFrom(50), 50);
}

struct WrapCase {
  const char* Name;
  const char* Description;
  int Width;
  const char* Expected;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.Name; }

class OptionLineTest : public testing::TestWithParam<WrapCase> {};

// The first column is "-x" filled to 4, so descriptions start after 6 characters.
TEST_P(OptionLineTest, Wraps) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(FormatOptionLine("-x", c.Description, 4, c.Width), c.Expected);
}

// With 6 characters before the text, "aa bbb" adds 6 and fits a width of 12, while "aa bbbb" adds
// 7 and does not. A word is never split: one too long for its line is still placed whole.
const WrapCase kWrapCases[] = {
    {"fits", "aa bb", 20, "  -x  aa bb\r\n"},
    {"exactly the width", "aa bbb", 12, "  -x  aa bbb\r\n"},
    {"one past the width", "aa bbbb", 12, "  -x  aa\r\n      bbbb\r\n"},
    {"a long word is placed whole", "aaaaaaaaaa bbbbbbbbbbbb", 10,
     "  -x  aaaaaaaaaa\r\n      bbbbbbbbbbbb\r\n"},
    {"runs of blanks count as one", "aa   bb ", 20, "  -x  aa bb\r\n"},
    {"explicit line breaks", "aa\nbb\r\ncc dd", 20, "  -x  aa\r\n      bb\r\n      cc dd\r\n"},
    {"no description", "", 20, "  -x  \r\n"},
    {"a width that is not positive places one word a line", "aa bb", 0, "  -x  aa\r\n      bb\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, OptionLineTest, testing::ValuesIn(kWrapCases));

}  // namespace
}  // namespace ostrelle::cli
