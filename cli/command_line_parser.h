#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrelle::cli {

// The parser's record of one switch: one entry (the argument as typed) per occurrence.
struct SwitchRecord {
  std::vector<std::string> Occurrences;

  bool WasGiven() const noexcept { return !Occurrences.empty(); }
};

// A skip switch that was given a value, which none of them takes.
struct UnexpectedValue {
  std::string Value;       // as typed; empty for "--skip-voxa="
  std::string OptionName;  // without its dashes

  // "Unexpected value '<value>' for option '<name>'"
  std::string Message() const;
};

// What the command line asks for. When Failure is set, or HelpRequested, the rest is what
// had been gathered when parsing stopped.
struct ParsedCommandLine {
  bool HelpRequested = false;
  std::optional<UnexpectedValue> Failure;
  SwitchRecord SkipVoxa;
  SwitchRecord SkipCustomReporter;
  SwitchRecord SkipUserReports;
  // Every argument that names nothing the command knows, and everything after "--", in
  // order and as typed. Nothing reads them.
  std::vector<std::string> RemainingArguments;
};

// Reads the arguments (without the program's path) from left to right. Long names are
// compared exactly, capitals distinguished; "-h" and "-?" may be clustered; anything not
// understood is collected silently; a help request or a failure ends the parse at once.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// The line written to standard output before a failed parse ends the run.
inline constexpr std::string_view kHelpHintLine =
    "Specify --help for a list of available options and commands.";

// What a failed parse ends the run with.
class UnexpectedValueError : public std::runtime_error {
 public:
  explicit UnexpectedValueError(const UnexpectedValue& failure)
      : std::runtime_error(failure.Message()) {}
};

}  // namespace ostrelle::cli
