/*
 * Builds the command's help as one string with CR LF line ends. The option table sets the width of
 * the first column, and each option's description is then cut into lines and words and wrapped to
 * the console's width. The extended text is appended as it stands, with its own line breaks, so a
 * narrow console does not rewrap it.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ostrelle::cli {

namespace {

struct OptionHelp {
  std::string_view FirstColumn;
  std::string_view Description;
};

// In the order the options are defined.
constexpr std::array<OptionHelp, 4> kOptions{{
    {"--skip-voxa", "Skip VOXA template migration"},
    {"--skip-custom-reporter", "Skip custom reporter template migration"},
    {"--skip-user-reports", "Skip custom user reports migration"},
    {"-?|-h|--help", "Show help information."},
}};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kIndent = 2;

// The description's lines, cut at LF or CR LF.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // Empty text gives one empty line, and a final LF gives an empty last line.
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (;;) {
    // Runs of blanks count as one separator and leave no empty words; a tab stays part of its
    // word.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return words;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return words;
    line.remove_prefix(end);
  }
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this file.
const std::string_view kExtendedHelpText =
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
    "             ";

int LineWidthFrom(std::optional<int> console_width) noexcept {
  return console_width && *console_width > 0 ? *console_width : kDefaultLineWidth;
}

std::string FormatOptionLine(std::string_view first_column, std::string_view description,
                             std::size_t column_width, int line_width) {
  const std::size_t indent = kIndent + column_width;
  // A width of zero or less becomes 0, which puts each word after a line's first on a line of its
  // own.
  const std::size_t width = line_width > 0 ? static_cast<std::size_t>(line_width) : 0;

  std::string text(kIndent, ' ');
  text.append(first_column);
  // The sizes are unsigned, so the subtraction would wrap around if the first column were longer
  // than column_width.
  if (first_column.size() < column_width) text.append(column_width - first_column.size(), ' ');
  std::size_t length = std::max(text.size(), indent);

  bool first_line = true;
  for (const std::string_view line : LinesOf(description)) {
    if (!first_line) {
      text.append(kLineEnd).append(indent, ' ');
      length = indent;
    }
    first_line = false;
    bool first_word = true;
    for (const std::string_view word : WordsOf(line)) {
      // A line's first word is placed without a width check, since breaking before it would only
      // leave an empty line. With an indent of 26 and a width of 60, "Skip custom reporter
      // template" reaches column 55; "migration" would need 65, so it moves to the next line and
      // ends at 35.
      if (first_word) {
        text.append(word);
        length += word.size();
      } else if (length + 1 + word.size() <= width) {
        text.append(1, ' ').append(word);
        length += 1 + word.size();
      } else {
        text.append(kLineEnd).append(indent, ' ').append(word);
        length = indent + word.size();
      }
      first_word = false;
    }
  }
  text.append(kLineEnd);
  return text;
}

std::string HelpText(int line_width) {
  std::size_t longest = 0;
  for (const OptionHelp& option : kOptions) longest = std::max(longest, option.FirstColumn.size());
  // The two extra blanks keep the longest option apart from its description:
  // "--skip-custom-reporter" has 22 characters, so the column is 24 wide and descriptions start
  // after 26.
  const std::size_t column_width = longest + 2;

  std::string text;
  text.append(kCommandDescription).append(kLineEnd).append(kLineEnd);
  text.append("Usage: ").append(kCommandName).append(" [options] [[--] <arg>...]");
  text.append(kLineEnd).append(kLineEnd);
  text.append("Options:").append(kLineEnd);
  for (const OptionHelp& option : kOptions) {
    text.append(FormatOptionLine(option.FirstColumn, option.Description, column_width, line_width));
  }
  text.append(kExtendedHelpText).append(kLineEnd);
  return text;
}

}  // namespace ostrelle::cli
