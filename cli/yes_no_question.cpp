#include "cli/yes_no_question.h"

#include "cli/invariant_case.h"
#include "platform/console.h"

namespace ostrelle::cli {

namespace {

// Shows the cursor while the answer is typed and puts back what was there before.
platform::InputLine ReadAnswerLine(const ConsoleInput& console) {
  const bool was_visible = console.IsCursorVisible();
  console.SetCursorVisible(true);
  struct Restore {
    const ConsoleInput& Console;
    bool Visible;
    ~Restore() { Console.SetCursorVisible(Visible); }
  } restore{console, was_visible};
  return console.ReadLine();
}

}  // namespace

Answer InterpretAnswer(std::optional<std::string_view> line) {
  if (!line) return {AnswerKind::No, {}};
  // The copy is made within this one expression, while the lower-cased temporary is still alive.
  std::string text(TrimWhiteSpace(ToLowerInvariant(*line)));
  if (text.empty() || text == "n" || text == "no") return {AnswerKind::No, std::move(text)};
  if (text == "y" || text == "yes") return {AnswerKind::Yes, std::move(text)};
  return {AnswerKind::Invalid, std::move(text)};
}

std::string InvalidResponseLine(std::string_view answer) {
  std::string line = "Invalid response '";
  line.append(answer).append("'. Please answer 'y' or 'n' or CTRL+C to exit.");
  return line;
}

bool AskYesNo(std::string_view question, const ConsoleInput& console) {
  std::string prompt(question);
  prompt.append(" [y/N] ");
  for (;;) {
    platform::Write(prompt);
    platform::InputLine line = ReadAnswerLine(console);
    // Ctrl+C is no answer: the console's handling of the key ends the process meanwhile.
    // Should the process live on, the same question is still open.
    while (line.Kind == platform::InputKind::Interrupted) {
      console.PauseAfterInterrupt();
      line = ReadAnswerLine(console);
    }
    const Answer answer = InterpretAnswer(line.Kind == platform::InputKind::Line
                                              ? std::optional<std::string_view>(line.Text)
                                              : std::nullopt);
    if (answer.Kind != AnswerKind::Invalid) return answer.Kind == AnswerKind::Yes;
    platform::WriteLine(InvalidResponseLine(answer.Text));
  }
}

}  // namespace ostrelle::cli
