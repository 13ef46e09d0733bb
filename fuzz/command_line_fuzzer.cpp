// Fuzzes the command-line parser, the command's entry and the wrapping of the help text.
//
// Input: pieces separated by NUL bytes. The first piece is "<line width> <column>" in
// decimal (either may be missing or garbled); every later piece is one argument of the command
// line. The second and third pieces are also a first column and a description to wrap.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line_parser.h"
#include "cli/execution_environment.h"
#include "cli/help_text.h"
#include "cli/program.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/console_screen.h"
#include "platform/operating_system.h"
#include "platform/output_capture.h"
#include "platform/task.h"

namespace ostrelle::fuzz {
namespace {

using cli::ParsedCommandLine;

// The names carry no leading dashes, since they are compared with what follows "--". Their order
// is shared with RecordsOf, and CheckParser pairs the two by index, so a change here must be made
// there too.
constexpr std::array<std::string_view, 3> kSkipNames = {"skip-voxa", "skip-custom-reporter",
                                                        "skip-user-reports"};
constexpr std::string_view kPlatformLine = "This tool is only supported on Windows.";

// The defaults stand for whatever the first piece leaves out or garbles.
struct Widths {
  int Line = cli::kDefaultLineWidth;
  std::size_t ExtraColumn = 0;
};

// Reads "<line width> <column>". A number that does not parse or does not fit leaves the default
// line width, because from_chars writes nothing on failure. A minus sign is accepted, so Line may
// be zero or negative.
Widths WidthsOf(std::string_view text) {
  Widths widths;
  const char* const end = text.data() + text.size();
  const auto line = std::from_chars(text.data(), end, widths.Line);
  // One character of any kind separates the two numbers. "80 70" gives line width 80 and extra
  // column 70 % 64 = 6, while "80" alone ends the text here and keeps column 0.
  if (line.ec == std::errc() && line.ptr != end) {
    unsigned extra = 0;
    if (std::from_chars(line.ptr + 1, end, extra).ec == std::errc())
      widths.ExtraColumn = extra % 64;
  }
  return widths;
}

// --- The parser ---------------------------------------------------------------------------

bool IsCut(char c) { return c == ' ' || c == ':' || c == '='; }

// Without a cut character find_if returns the end, so the whole option is the name: "skip-voxa=1"
// and "skip-voxa" both give "skip-voxa".
std::string_view NameBeforeCut(std::string_view option) {
  return option.substr(0, static_cast<std::size_t>(
                              std::find_if(option.begin(), option.end(), IsCut) - option.begin()));
}

// Read alone, whether the argument asks for the help: "--help" or a cluster of "h" and "?",
// with or without a value.
bool AsksForHelp(std::string_view argument) {
  // A bare "--" is the separator and not an option. It fails the length test here and the
  // second-dash test below, so it never asks for help.
  if (argument.size() > 2 && argument.starts_with("--")) {
    return NameBeforeCut(argument.substr(2)) == "help";
  }
  if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
    const std::string_view name = NameBeforeCut(argument.substr(1));
    // The whole name must consist of these letters: "-h?:1" asks for help, "-hx" does not.
    return name.find_first_not_of("h?") == std::string_view::npos;
  }
  return false;
}

// Read alone, whether the argument is a skip switch given a value.
bool GivesASkipSwitchAValue(std::string_view argument) {
  if (!argument.starts_with("--")) return false;
  const std::string_view option = argument.substr(2);
  const std::string_view name = NameBeforeCut(option);
  // A name shorter than the option means that a cut character was found. An empty value counts as
  // well: "--skip-voxa=" has a name of 9 characters in an option of 10.
  return name.size() < option.size() &&
         std::find(kSkipNames.begin(), kSkipNames.end(), name) != kSkipNames.end();
}

// Compares the whole rest of the argument, so "--skip-voxa=1" is no match here and falls to
// GivesASkipSwitchAValue instead.
bool IsPlainSkipSwitch(std::string_view argument) {
  return argument.starts_with("--") &&
         std::find(kSkipNames.begin(), kSkipNames.end(), argument.substr(2)) != kSkipNames.end();
}

// The records in the order of kSkipNames.
std::array<cli::SwitchRecord*, 3> RecordsOf(ParsedCommandLine& parsed) {
  // The pointers refer into the caller's object and must not outlive it.
  return {&parsed.SkipVoxa, &parsed.SkipCustomReporter, &parsed.SkipUserReports};
}
std::array<const cli::SwitchRecord*, 3> RecordsOf(const ParsedCommandLine& parsed) {
  return {&parsed.SkipVoxa, &parsed.SkipCustomReporter, &parsed.SkipUserReports};
}

// The name must be one of kSkipNames. Any other gives index 3, past the end of the records, which
// is why CheckParser asks IsPlainSkipSwitch first.
cli::SwitchRecord& RecordNamed(std::string_view name, ParsedCommandLine& parsed) {
  const auto index = std::find(kSkipNames.begin(), kSkipNames.end(), name) - kSkipNames.begin();
  return *RecordsOf(parsed)[static_cast<std::size_t>(index)];
}

bool Stopped(const ParsedCommandLine& parsed) {
  return parsed.HelpRequested || parsed.Failure.has_value();
}

// Compares what was filed and leaves out the help request and the failure, so that a parse that
// stopped can be compared with the shorter one that did not.
bool SameGathering(const ParsedCommandLine& a, const ParsedCommandLine& b) {
  return a.SkipVoxa.Occurrences == b.SkipVoxa.Occurrences &&
         a.SkipCustomReporter.Occurrences == b.SkipCustomReporter.Occurrences &&
         a.SkipUserReports.Occurrences == b.SkipUserReports.Occurrences &&
         a.RemainingArguments == b.RemainingArguments;
}

// Two parses without a failure count as the same. Once the first test has passed, a failure in one
// means there is one in the other, so both can be read.
bool SameFailure(const ParsedCommandLine& a, const ParsedCommandLine& b) {
  // Once this has passed, a failure in one parse means there is one in the other, so both can be
  // read below.
  if (a.Failure.has_value() != b.Failure.has_value()) return false;
  return !a.Failure ||
         (a.Failure->Value == b.Failure->Value && a.Failure->OptionName == b.Failure->OptionName);
}

ParsedCommandLine Parse(std::span<const std::string> arguments) {
  return cli::ParseCommandLine(arguments);
}

// Expects a parse that has stopped: without a help request, Failure must hold a value because it
// is read below.
void CheckStoppingArgument(std::string_view argument, const ParsedCommandLine& parsed) {
  if (parsed.HelpRequested) {
    Check(AsksForHelp(argument), "the help came from an argument that does not ask for it",
          Printable(argument));
    return;
  }
  // Has to come before the substr below, since it establishes that the argument starts with "--"
  // and holds a cut character.
  Check(GivesASkipSwitchAValue(argument), "a parse failed on an argument that gives no value",
        Printable(argument));
  const cli::UnexpectedValue& failure = *parsed.Failure;
  const std::string_view option = argument.substr(2);
  // Name, one cut character and value must add up to the whole option: "skip-voxa=1" is 9 + 1 + 1
  // = 11 characters. The length is compared first, which keeps the index of the cut character
  // within the option.
  Check(option.size() == failure.OptionName.size() + 1 + failure.Value.size() &&
            option.starts_with(failure.OptionName) && IsCut(option[failure.OptionName.size()]) &&
            option.ends_with(failure.Value),
        "the failure does not name the option and value as typed", Printable(argument));
  Check(failure.Message() ==
            "Unexpected value '" + failure.Value + "' for option '" + failure.OptionName + "'",
        "the failure's message", Printable(failure.Message()));
}

// Checks the parse against a simple model. If nothing stopped it, the expected records are rebuilt
// argument by argument; if something did, the stopping argument is searched for and tested by
// itself.
void CheckParser(std::span<const std::string> arguments) {
  const ParsedCommandLine parsed = Parse(arguments);
  Check(!(parsed.HelpRequested && parsed.Failure), "a parse both asked for help and failed");
  for (std::size_t i = 0; i < kSkipNames.size(); ++i) {
    for (const std::string& entry : RecordsOf(parsed)[i]->Occurrences) {
      Check(entry == "--" + std::string(kSkipNames[i]), "a switch record holds another argument",
            Printable(entry));
    }
  }

  if (!Stopped(parsed)) {
    // Every argument up to the separator is either an exact skip switch or kept; everything
    // after the separator is kept unexamined.
    ParsedCommandLine expected;
    std::size_t i = 0;
    // For "a", "--", "--skip-voxa" the loop files "a" and halts at index 1. The insertion below
    // then keeps "--skip-voxa" as a plain argument, and the separator itself is filed nowhere.
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
      const std::string& argument = arguments[i];
      Check(!AsksForHelp(argument) && !GivesASkipSwitchAValue(argument),
            "an argument that stops the parse was passed over", Printable(argument));
      if (IsPlainSkipSwitch(argument)) {
        RecordNamed(std::string_view(argument).substr(2), expected).Occurrences.push_back(argument);
      } else {
        expected.RemainingArguments.push_back(argument);
      }
    }
    if (i < arguments.size()) {
      expected.RemainingArguments.insert(expected.RemainingArguments.end(),
                                         arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         arguments.end());
    }
    Check(SameGathering(parsed, expected), "an argument was lost, added or misfiled");
    return;
  }

  // The parse stops at one argument: the shortest prefix that stops. Nothing after it counts,
  // and the stopping argument itself is filed nowhere.
  std::size_t low = 1;
  // The full length is known to stop, and high keeps that property throughout the search.
  std::size_t high = arguments.size();
  // Halving relies on a longer prefix still stopping once a shorter one has. With five arguments
  // of which the third stops, length 3 stops (high = 3), length 2 does not (low = 3), and the
  // search ends at 3.
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (Stopped(Parse(arguments.first(middle)))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const ParsedCommandLine at_stop = Parse(arguments.first(low));
  Check(Stopped(at_stop), "a parse stopped though no prefix of its arguments does");
  Check(at_stop.HelpRequested == parsed.HelpRequested && SameFailure(at_stop, parsed) &&
            SameGathering(at_stop, parsed),
        "arguments after the one that stops the parse changed its result");
  // The prefix one shorter is empty when the first argument stops the parse; nothing may have been
  // filed then.
  Check(SameGathering(Parse(arguments.first(low - 1)), parsed),
        "the argument that stops the parse was filed");
  // Only the help request and the failure are compared, because the arguments filed before this
  // one are absent here.
  const ParsedCommandLine alone = Parse(arguments.subspan(low - 1, 1));
  Check(alone.HelpRequested == parsed.HelpRequested && SameFailure(alone, parsed),
        "the argument that stops the parse means something else alone");
  CheckStoppingArgument(arguments[low - 1], parsed);
}

// --- The entry ----------------------------------------------------------------------------

// Main on a machine that says it is Linux: the help, the hint and its parse error, or the
// platform line and 6. Nothing else may come out of it, and it asks nothing.
void CheckMain(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = Parse(arguments);
  const cli::ScopedExecutionEnvironment environment(cli::ExecutionEnvironment{
      .IsOperatingSystem =
          [](platform::OperatingSystem system) {
            return system == platform::OperatingSystem::Linux;
          },
      .IsRunningAsAdmin = []() -> bool { Fail("the rights were checked on Linux"); },
      .Console = {.ReadLine = []() -> platform::InputLine {
                    Fail("the command line alone led to a question");
                  },
                  .PauseAfterInterrupt = [] { Fail("the command line alone led to a question"); },
                  .IsCursorVisible = [] { return true; },
                  .SetCursorVisible = [](bool) {}},
  });
  const platform::OutputCapture capture;
  std::optional<std::int32_t> exit_code;
  std::optional<std::string> parse_error;
  try {
    exit_code = SyncWait(cli::Program::Main(arguments));
  } catch (const cli::UnexpectedValueError& error) {
    parse_error = error.what();
  } catch (const std::exception& error) {
    Fail("Main ended with an error other than the parse error", error.what());
  } catch (...) {
    Fail("Main ended with something that is not an error");
  }
  Check(capture.Error().empty(), "Main wrote to standard error", Printable(capture.Error()));
  if (parsed.Failure) {
    Check(parse_error == parsed.Failure->Message(), "Main's parse error");
    Check(capture.Output() == std::string(cli::kHelpHintLine) + "\r\n", "Main's hint line",
          Printable(capture.Output()));
  } else if (parsed.HelpRequested) {
    Check(exit_code == 0, "the help ended with another code than 0");
    Check(capture.Output() == cli::HelpText(cli::LineWidthFrom(platform::ConsoleScreenWidth())),
          "Main's help text", Printable(capture.Output()));
  } else {
    Check(exit_code == 6, "a run on Linux ended with another code than 6");
    Check(capture.Output() == std::string(kPlatformLine) + "\r\n", "Main's platform line",
          Printable(capture.Output()));
  }
}

// --- The help -----------------------------------------------------------------------------

std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator) {
  // The parts are views into the caller's text, which must outlive them. An empty text gives one
  // empty part, and the separator must not be empty or the loop would never advance.
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + separator.size());
  }
}

// The words of each line of a description: lines end at LF (a CR before it, or at the very
// end, belongs to the line end); words are cut at runs of blanks.
std::vector<std::vector<std::string_view>> WordsByLine(std::string_view description) {
  std::vector<std::vector<std::string_view>> lines;
  for (std::string_view line : SplitAt(description, "\n")) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A blank line still gets its own entry, without words, so that line counts can be compared:
    // "a  b", an empty line and "c" give {a, b}, {} and {c}.
    std::vector<std::string_view>& words = lines.emplace_back();
    for (const std::string_view word : SplitAt(line, " ")) {
      if (!word.empty()) words.push_back(word);
    }
  }
  return lines;
}

// The option line keeps every word whole and in order, starts each description line on a
// line of its own, fills each line greedily up to the width, lets only a lone word pass it,
// and ends no line that holds a word with a blank.
void CheckOptionLine(std::string_view first_column, std::string_view description,
                     std::size_t column_width, int line_width) {
  const std::string text =
      cli::FormatOptionLine(first_column, description, column_width, line_width);
  const std::string report = Printable(text);
  Check(text.ends_with("\r\n"), "an option line does not end in CR LF", report);
  // The final CR LF is taken off first, as SplitAt would otherwise report an empty line after it.
  const std::vector<std::string_view> lines =
      SplitAt(std::string_view(text).substr(0, text.size() - 2), "\r\n");
  const std::vector<std::vector<std::string_view>> wanted = WordsByLine(description);
  // A width of zero or less becomes limit 0, which every line passes, so each line may then hold
  // one word at most.
  const std::size_t limit = line_width > 0 ? static_cast<std::size_t>(line_width) : 0;
  // column_width must not be less than the length of the first column, or the count of padding
  // blanks would wrap around. This prefix and the indent below are equally long, 2 + column_width.
  const std::string first_prefix =
      "  " + std::string(first_column) + std::string(column_width - first_column.size(), ' ');
  const std::string indent(2 + column_width, ' ');

  // These two mark the next word expected from the description and move forward as the output
  // lines are read.
  std::size_t line_index = 0;  // in the description
  std::size_t word_index = 0;  // in that line
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string_view prefix = i == 0 ? std::string_view(first_prefix) : indent;
    Check(line.starts_with(prefix), "an option line does not start with its column", report);
    const std::string_view content = line.substr(prefix.size());
    Check(content.empty() || (content.front() != ' ' && content.back() != ' ' &&
                              content.find("  ") == std::string_view::npos),
          "words are not one blank apart, or a line ends in a blank", report);
    std::vector<std::string_view> words;
    // SplitAt would turn empty content into one empty word, so an empty line is left without
    // words.
    if (!content.empty()) words = SplitAt(content, " ");
    Check(line.size() <= limit || words.size() <= 1, "a line passes the width with two words",
          report);

    // With all words of the current description line used up, this output line must open the next
    // one. Otherwise it continues a wrapped line.
    if (i > 0 && word_index == wanted[line_index].size()) {
      Check(line_index + 1 < wanted.size(), "more lines than the description has", report);
      ++line_index;
      word_index = 0;
    } else if (i > 0) {
      Check(!words.empty(), "an empty line inside a wrapped description line", report);
      // The word must not have fitted with one blank before it: at limit 20, after a line of 15, a
      // word of 5 would need 15 + 1 + 5 = 21 and rightly moves down.
      Check(lines[i - 1].size() + 1 + words.front().size() > limit,
            "a word was wrapped though it fitted on the line before", report);
    }
    if (i == 0 || word_index == 0) {
      Check(words.empty() == wanted[line_index].empty(),
            "a description line does not start on its own line", report);
    }
    for (const std::string_view word : words) {
      Check(word_index < wanted[line_index].size() && wanted[line_index][word_index] == word,
            "a word was split, changed or moved", report);
      ++word_index;
    }
  }
  // Both marks must have reached the end, otherwise the output stopped early and left out words or
  // whole lines.
  Check(line_index + 1 == wanted.size() && word_index == wanted[line_index].size(),
        "words of the description are missing", report);
}

// Whitespace runs (line ends included) as one blank: what wrapping may change.
std::string Normalized(std::string_view text) {
  std::string normal;
  bool in_space = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\r' || c == '\n';
    // A run gives its blank at its first character only, so "a \r\n  b" becomes "a b".
    if (space && !in_space) normal.push_back(' ');
    if (!space) normal.push_back(c);
    in_space = space;
  }
  return normal;
}

// Checks each option line separately, then the whole help text at the width that this console
// width leads to.
void CheckHelp(int console_width) {
  struct Option {
    std::string_view FirstColumn;
    std::string_view Description;
  };
  constexpr std::array<Option, 4> kOptions{{
      {"--skip-voxa", "Skip VOXA template migration"},
      {"--skip-custom-reporter", "Skip custom reporter template migration"},
      {"--skip-user-reports", "Skip custom user reports migration"},
      {"-?|-h|--help", "Show help information."},
  }};
  const int width = cli::LineWidthFrom(console_width);
  for (const Option& option : kOptions) {
    // The longest first column, "--skip-custom-reporter", has 22 characters, so 24 leaves at least
    // two blanks after each and meets what CheckOptionLine needs.
    CheckOptionLine(option.FirstColumn, option.Description, 24, width);
  }
  const std::string help = cli::HelpText(width);
  const std::string unwrapped = cli::HelpText(cli::kDefaultLineWidth);
  Check(help.starts_with(std::string(cli::kCommandDescription) + "\r\n\r\n"),
        "the help does not open with the description");
  Check(help.ends_with(std::string(cli::kExtendedHelpText) + "\r\n"),
        "the help does not close with the extended text");
  // The longest option line takes 2 + 24 + 39 = 65 characters, the 39 being "Skip custom reporter
  // template migration". From that width on no option line needs wrapping.
  if (width >= 65) {
    Check(help == unwrapped, "a console at least 65 wide wrapped the help", Printable(help));
  } else {
    Check(Normalized(help) == Normalized(unwrapped), "wrapping changed more than line breaks",
          Printable(help));
  }
}

}  // namespace
}  // namespace ostrelle::fuzz

// A broken property aborts the process inside Check, so returning means that the input passed them
// all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrelle::fuzz;
  // There is at least one piece even for empty input, so front() and begin() + 1 below are valid.
  const std::vector<std::string> pieces = PiecesOf(AsText(data, size), '\0');
  const Widths widths = WidthsOf(pieces.front());
  const std::vector<std::string> arguments(pieces.begin() + 1, pieces.end());

  CheckParser(arguments);
  CheckMain(arguments);

  // The same number serves as a console width here and directly as a line width in the last check,
  // where it may be zero or negative.
  CheckHelp(widths.Line);
  // The column always holds at least one blank after the first column, as in the help.
  std::string first_column = arguments.empty() ? std::string() : arguments[0];
  // A CR LF inside the first column would be taken by CheckOptionLine for the end of an output
  // line.
  std::erase_if(first_column, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  const std::string description = arguments.size() > 1 ? arguments[1] : std::string();
  // An argument of 5 characters with extra column 6 gives a column of 5 + 1 + 6 = 12.
  CheckOptionLine(first_column, description, first_column.size() + 1 + widths.ExtraColumn,
                  widths.Line);
  return 0;
}
