#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/invariant_case.h"
#include "cli/yes_no_question.h"
#include "platform/console.h"
#include "platform/output_capture.h"

namespace ostrelle::cli {
namespace {

// A Line of nullopt is the end of input, which is distinct from an empty line; Text is the line as
// it should be after lower-casing and trimming.
struct AnswerCase {
  std::optional<std::string> Line;
  AnswerKind Kind;
  std::string Text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AnswerCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << (c.Line ? "'" + *c.Line + "'" : std::string("end of input"));
}

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, IsInterpreted) {
  const AnswerCase& c = GetParam();
  const Answer answer =
      InterpretAnswer(c.Line ? std::optional<std::string_view>(*c.Line) : std::nullopt);
  EXPECT_EQ(answer.Kind, c.Kind);
  EXPECT_EQ(answer.Text, c.Text);
}

// Matching is exact once the line is normalised: "\tyEs\r" becomes "yes" and passes, while "yess"
// is no prefix match and " y e s " keeps its inner spaces, so both are invalid.
const AnswerCase kAnswers[] = {
    {"y", AnswerKind::Yes, "y"},
    {"yes", AnswerKind::Yes, "yes"},
    {" Yes ", AnswerKind::Yes, "yes"},
    {"YES", AnswerKind::Yes, "yes"},
    {"\tyEs\r", AnswerKind::Yes, "yes"},
    {"\xC2\xA0y\xE3\x80\x80", AnswerKind::Yes, "y"},  // no-break and ideographic spaces
    {"n", AnswerKind::No, "n"},
    {"no", AnswerKind::No, "no"},
    {" No ", AnswerKind::No, "no"},
    {"N", AnswerKind::No, "n"},
    {"", AnswerKind::No, ""},
    {"   ", AnswerKind::No, ""},
    {std::nullopt, AnswerKind::No, ""},
    {"Maybe", AnswerKind::Invalid, "maybe"},
    {" y e s ", AnswerKind::Invalid, "y e s"},
    {"yess", AnswerKind::Invalid, "yess"},
    {"\xC3\x9C\x62\x65r", AnswerKind::Invalid, "\xC3\xBC\x62\x65r"},  // Über
};

INSTANTIATE_TEST_SUITE_P(Lines, AnswerTest, testing::ValuesIn(kAnswers));

TEST(InvariantCase, LowersEveryScriptTheSameWay) {
  EXPECT_EQ(ToLowerInvariant("ABC xyz 09"), "abc xyz 09");
  EXPECT_EQ(ToLowerInvariant("I"), "i");         // never the Turkish dotless i
  // Two bytes become one, so the result can be shorter than the input and byte positions do not
  // carry over.
  EXPECT_EQ(ToLowerInvariant("\xC4\xB0"), "i");  // İ
  EXPECT_EQ(ToLowerInvariant("\xC3\x84\xC3\x96\xC3\x9C"), "\xC3\xA4\xC3\xB6\xC3\xBC");  // ÄÖÜ
  EXPECT_EQ(ToLowerInvariant("\xC3\x9F"), "\xC3\x9F");                                  // ß stays
  EXPECT_EQ(ToLowerInvariant("\xCE\xA3"), "\xCF\x83");                                  // Σ
  EXPECT_EQ(ToLowerInvariant("\xD0\x96"), "\xD0\xB6");                                  // Ж
  EXPECT_EQ(ToLowerInvariant("\xC4\x80\xC4\x81"), "\xC4\x81\xC4\x81");                  // Āā
  // A character outside the basic plane, four bytes long in UTF-8.
  EXPECT_EQ(ToLowerInvariant("\xF0\x90\x90\x80"), "\xF0\x90\x90\xA8");                  // Deseret
}

TEST(InvariantCase, PassesBytesThatAreNotUtf8) {
  // FF never occurs in UTF-8, C3 lacks its second byte, ED A0 80 encodes a surrogate and C0 AF is
  // overlong. All of them pass unchanged, and the "A" and "Z" around them are still lowered.
  const std::string broken = "A\xFF\xC3(\xED\xA0\x80\xC0\xAFZ";
  EXPECT_EQ(ToLowerInvariant(broken), "a\xFF\xC3(\xED\xA0\x80\xC0\xAFz");
  EXPECT_EQ(TrimWhiteSpace(" \x80 "), "\x80");
  // The no-break space is C2 A0 in UTF-8; A0 alone is a stray byte and must not be trimmed.
  EXPECT_EQ(TrimWhiteSpace("\xA0"), "\xA0");
}

using platform::InputKind;
using platform::InputLine;

InputLine Typed(std::string text) { return {InputKind::Line, std::move(text)}; }
const InputLine kEndOfInput{};
const InputLine kInterrupted{InputKind::Interrupted};

// A console that hands out prepared reads and keeps a log of what is done to it.
struct FakeConsole {
  std::deque<InputLine> Lines;
  bool CursorVisible = false;
  std::vector<std::string> Log;

  ConsoleInput Input() {
    return {.ReadLine =
                [this] {
                  Log.push_back(CursorVisible ? "read, cursor shown" : "read, cursor hidden");
                  InputLine line = Lines.front();
                  Lines.pop_front();
                  return line;
                },
            .PauseAfterInterrupt = [this] { Log.push_back("pause"); },
            .IsCursorVisible = [this] { return CursorVisible; },
            .SetCursorVisible =
                [this](bool visible) {
                  CursorVisible = visible;
                  Log.push_back(visible ? "show" : "hide");
                }};
  }
};

constexpr std::string_view kQuestion = "Go on? (y/n):";

TEST(YesNoQuestion, AsksOnTheAnswersLine) {
  FakeConsole console;
  console.Lines = {Typed(" Yes ")};
  platform::OutputCapture capture;
  EXPECT_TRUE(AskYesNo(kQuestion, console.Input()));
  EXPECT_EQ(capture.Output(), "Go on? (y/n): [y/N] ");
  EXPECT_EQ(capture.Error(), "");
}

TEST(YesNoQuestion, AsksAgainUntilTheAnswerIsUnderstood) {
  FakeConsole console;
  console.Lines = {Typed("Maybe"), Typed("ja"), Typed("n")};
  platform::OutputCapture capture;
  EXPECT_FALSE(AskYesNo(kQuestion, console.Input()));
  EXPECT_EQ(capture.Output(),
            "Go on? (y/n): [y/N] "
            "Invalid response 'maybe'. Please answer 'y' or 'n' or CTRL+C to exit.\r\n"
            "Go on? (y/n): [y/N] "
            "Invalid response 'ja'. Please answer 'y' or 'n' or CTRL+C to exit.\r\n"
            "Go on? (y/n): [y/N] ");
}

TEST(YesNoQuestion, EndOfInputIsNo) {
  FakeConsole console;
  console.Lines = {kEndOfInput};
  platform::OutputCapture capture;
  EXPECT_FALSE(AskYesNo(kQuestion, console.Input()));
  EXPECT_EQ(capture.Output(), "Go on? (y/n): [y/N] ");
}

TEST(YesNoQuestion, ShowsTheCursorWhileReadingAndPutsItBack) {
  FakeConsole console;
  console.Lines = {Typed("maybe"), Typed("y")};
  platform::OutputCapture capture;
  EXPECT_TRUE(AskYesNo(kQuestion, console.Input()));
  EXPECT_EQ(console.Log, (std::vector<std::string>{"show", "read, cursor shown", "hide", "show",
                                                   "read, cursor shown", "hide"}));
  EXPECT_FALSE(console.CursorVisible);
}

TEST(YesNoQuestion, PutsTheCursorBackWhenReadingFails) {
  FakeConsole console;
  ConsoleInput input = console.Input();
  input.ReadLine = []() -> InputLine { throw std::runtime_error("gone"); };
  platform::OutputCapture capture;
  EXPECT_THROW(AskYesNo(kQuestion, input), std::runtime_error);
  EXPECT_EQ(console.Log, (std::vector<std::string>{"show", "hide"}));
}

// Ctrl+C breaks the read off while the console ends the process on another thread: neither
// an answer nor the end of input, and nothing is printed for it.
TEST(YesNoQuestion, AnInterruptedReadIsNoAnswer) {
  FakeConsole console;
  console.Lines = {kInterrupted, kInterrupted, Typed("y")};
  platform::OutputCapture capture;
  EXPECT_TRUE(AskYesNo(kQuestion, console.Input()));
  EXPECT_EQ(capture.Output(), "Go on? (y/n): [y/N] ");
  // The cursor is put back before each pause, in case the process ends during it.
  EXPECT_EQ(console.Log, (std::vector<std::string>{"show", "read, cursor shown", "hide", "pause",
                                                   "show", "read, cursor shown", "hide", "pause",
                                                   "show", "read, cursor shown", "hide"}));

  console.Lines = {kInterrupted, kEndOfInput};
  EXPECT_FALSE(AskYesNo(kQuestion, console.Input()));
}

}  // namespace
}  // namespace ostrelle::cli
