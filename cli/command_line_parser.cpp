#include "cli/command_line_parser.h"

#include <string_view>

namespace ostrelle::cli {

namespace {

struct OptionText {
  std::string_view Name;
  std::optional<std::string_view> Value;
};

// An option's text is cut once, at the first blank, colon or equals sign: the name before,
// the value (perhaps empty) after.
OptionText CutAtValue(std::string_view text) {
  const std::size_t cut = text.find_first_of(" :=");
  if (cut == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, cut), text.substr(cut + 1)};
}

SwitchRecord* SkipSwitchNamed(std::string_view name, ParsedCommandLine& parsed) {
  if (name == "skip-voxa") return &parsed.SkipVoxa;
  if (name == "skip-custom-reporter") return &parsed.SkipCustomReporter;
  if (name == "skip-user-reports") return &parsed.SkipUserReports;
  return nullptr;
}

// The help option's short name and symbol name, the only ones the command has.
bool NamesHelp(char c) { return c == 'h' || c == '?'; }

enum class Outcome { Continue, Stop, Unrecognised };

Outcome ReadLongOption(const std::string& argument, ParsedCommandLine& parsed) {
  const OptionText option = CutAtValue(std::string_view(argument).substr(2));
  if (option.Name == "help") {
    parsed.HelpRequested = true;
    return Outcome::Stop;
  }
  SwitchRecord* const record = SkipSwitchNamed(option.Name, parsed);
  if (record == nullptr) return Outcome::Unrecognised;
  if (option.Value) {
    parsed.Failure = UnexpectedValue{std::string(*option.Value), std::string(option.Name)};
    return Outcome::Stop;
  }
  record->Occurrences.push_back(argument);
  return Outcome::Continue;
}

Outcome ReadShortCluster(const std::string& argument, ParsedCommandLine& parsed) {
  const OptionText option = CutAtValue(std::string_view(argument).substr(1));
  // A cluster with no name at all ("-=x") has no character that names nothing, so it asks
  // for the help like any other cluster.
  for (const char c : option.Name) {
    if (!NamesHelp(c)) return Outcome::Unrecognised;
  }
  parsed.HelpRequested = true;
  return Outcome::Stop;
}

}  // namespace

std::string UnexpectedValue::Message() const {
  return "Unexpected value '" + Value + "' for option '" + OptionName + "'";
}

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
  ParsedCommandLine parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      parsed.RemainingArguments.insert(parsed.RemainingArguments.end(),
                                       arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       arguments.end());
      break;
    }
    Outcome outcome = Outcome::Unrecognised;
    if (argument.size() > 2 && argument.starts_with("--")) {
      outcome = ReadLongOption(argument, parsed);
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      outcome = ReadShortCluster(argument, parsed);
    }
    if (outcome == Outcome::Stop) break;
    if (outcome == Outcome::Unrecognised) parsed.RemainingArguments.push_back(argument);
  }
  return parsed;
}

}  // namespace ostrelle::cli
