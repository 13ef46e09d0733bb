#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/execution_environment.h"

namespace ostrelle::cli {

enum class AnswerKind { Yes, No, Invalid };

struct Answer {
  AnswerKind Kind;
  // The line lower-cased and trimmed, as an invalid answer is quoted back.
  std::string Text;
};

// What a line typed at the question means: "y" or "yes", "n" or "no" in any capitals and
// with white space around them; an empty line or the end of input (none) is the default, no.
Answer InterpretAnswer(std::optional<std::string_view> line);

// The line printed after an answer that is neither yes nor no.
std::string InvalidResponseLine(std::string_view answer);

// Asks "<question> [y/N] " on standard output, on the same line as the answer, until the
// answer is yes or no; the default is no. The cursor is shown while the answer is typed. A
// read that Ctrl+C broke off is no answer: after a pause the answer is read again.
bool AskYesNo(std::string_view question, const ConsoleInput& console);

}  // namespace ostrelle::cli
