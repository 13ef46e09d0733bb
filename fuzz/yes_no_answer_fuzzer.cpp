// Fuzzes the yes/no question: what a typed line means, and the whole dialogue over a
// standard input.
//
// Input: the first byte's lowest bit is whether the console shows its cursor before the
// question, and its other seven bits mark which of the first seven reads Ctrl+C breaks off;
// the rest is standard input, read through the tool's own line reader.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/execution_environment.h"
#include "cli/invariant_case.h"
#include "cli/yes_no_question.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/output_capture.h"

namespace ostrelle::fuzz {
namespace {

using cli::AnswerKind;

constexpr std::string_view kQuestion =
    "Nothing was found that we can migrate. Continue anyway? (y/n):";

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string AsciiLowerTrimmed(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

AnswerKind KindOfText(std::string_view text) {
  if (text.empty() || text == "n" || text == "no") return AnswerKind::No;
  if (text == "y" || text == "yes") return AnswerKind::Yes;
  return AnswerKind::Invalid;
}

void CheckAnswer(std::string_view line) {
  const cli::Answer answer = cli::InterpretAnswer(line);
  const std::string report = Printable(line);
  Check(answer.Kind == KindOfText(answer.Text), "the answer's kind does not match its text",
        report);
  Check(cli::TrimWhiteSpace(answer.Text) == answer.Text, "the answer is not trimmed", report);
  Check(cli::ToLowerInvariant(answer.Text) == answer.Text, "the answer is not in lower case",
        report);
  if (IsAscii(line)) {
    Check(answer.Text == AsciiLowerTrimmed(line), "an ASCII answer was not lowered and trimmed",
          report);
  }
  // Capitals and white space around the answer (a tab, a no-break space, an ideographic
  // space) change nothing.
  const std::string padded = " \t\xC2\xA0" + AsciiUpper(line) + "\xE3\x80\x80\r";
  const cli::Answer again = cli::InterpretAnswer(padded);
  Check(again.Kind == answer.Kind && again.Text == answer.Text,
        "capitals or white space around the answer changed it", report);
  Check(cli::InvalidResponseLine(answer.Text) ==
            "Invalid response '" + answer.Text + "'. Please answer 'y' or 'n' or CTRL+C to exit.",
        "the invalid-response line", report);
}

// The lines that standard input holds: cut at LF, a CR before it dropped, and a last line
// without LF counted when it is not empty.
std::vector<std::string> LinesOf(std::string_view input) {
  std::vector<std::string> lines = PiecesOf(input, '\n');
  if (lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// The dialogue asks once per line until a yes or a no, or until the input ends (a no); it
// quotes back every other answer, shows the cursor while it reads and restores it after. A
// broken-off read is no answer: it prints nothing, takes no line, and the next read follows
// a pause.
void CheckQuestion(bool visible_before, unsigned interrupted_reads, std::string_view input) {
  std::istringstream standard_input{std::string(input)};
  std::streambuf* const console_input = std::cin.rdbuf(standard_input.rdbuf());
  std::cin.clear();

  constexpr std::size_t kMarkedReads = 7;
  const auto interrupted = [&](std::size_t read) {
    return read < kMarkedReads && ((interrupted_reads >> read) & 1) != 0;
  };
  bool visible = visible_before;
  std::size_t reads = 0;
  std::size_t pauses = 0;
  bool pause_due = false;
  const cli::ConsoleInput console{
      .ReadLine =
          [&] {
            Check(visible, "the cursor was hidden while the answer was typed");
            Check(!pause_due, "a read followed a broken-off one without a pause");
            pause_due = interrupted(reads++);
            if (pause_due) return platform::InputLine{platform::InputKind::Interrupted};
            return platform::ReadLine();
          },
      .PauseAfterInterrupt =
          [&] {
            Check(pause_due, "a pause without a broken-off read");
            pause_due = false;
            ++pauses;
          },
      .IsCursorVisible = [&] { return visible; },
      .SetCursorVisible = [&](bool shown) { visible = shown; },
  };
  bool yes = false;
  std::string output;
  {
    const platform::OutputCapture capture;
    yes = cli::AskYesNo(kQuestion, console);
    output = capture.Output();
    Check(capture.Error().empty(), "the question wrote to standard error");
  }
  std::cin.rdbuf(console_input);
  std::cin.clear();

  const std::string prompt = std::string(kQuestion) + " [y/N] ";
  std::string expected;
  bool expected_yes = false;
  std::size_t expected_reads = 0;
  std::size_t expected_pauses = 0;
  // One read that takes a line, after the broken-off ones before it.
  const auto read_line = [&] {
    while (interrupted(expected_reads)) {
      ++expected_reads;
      ++expected_pauses;
    }
    ++expected_reads;
  };
  bool answered = false;
  for (const std::string& line : LinesOf(input)) {
    read_line();
    expected += prompt;
    const cli::Answer answer = cli::InterpretAnswer(line);
    if (answer.Kind == AnswerKind::Invalid) {
      expected += cli::InvalidResponseLine(answer.Text) + "\r\n";
      continue;
    }
    expected_yes = answer.Kind == AnswerKind::Yes;
    answered = true;
    break;
  }
  if (!answered) {
    read_line();  // the one that meets the end of the input
    expected += prompt;
  }
  Check(visible == visible_before, "the cursor was not put back as it was");
  Check(reads == expected_reads, "the question read another number of times than expected");
  Check(pauses == expected_pauses, "the question paused another number of times than expected");
  Check(output == expected, "the dialogue", Printable(output));
  Check(yes == expected_yes, "the question's result");
}

}  // namespace
}  // namespace ostrelle::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrelle::fuzz;
  const bool visible_before = size > 0 && (data[0] & 1) != 0;
  const unsigned interrupted_reads = size > 0 ? data[0] >> 1 : 0;
  const std::string_view input = size > 0 ? AsText(data + 1, size - 1) : std::string_view();

  Check(ostrelle::cli::InterpretAnswer(std::nullopt).Kind == AnswerKind::No,
        "the end of input is not a no");
  for (const std::string& line : LinesOf(input)) CheckAnswer(line);
  CheckAnswer(input);
  CheckQuestion(visible_before, interrupted_reads, input);
  return 0;
}
