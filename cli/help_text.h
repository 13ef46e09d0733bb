#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrelle::cli {

inline constexpr std::string_view kCommandName = "Vellanto.Ostrelle";
inline constexpr std::string_view kCommandDescription =
    "A tool to migrate VOXA templates, custom reporter templates and custom user reports from "
    "Vellanto 4 to Vellanto 5.";

// The exit codes, remarks and platforms that close the help; 23 lines with CR LF between
// them and none after the last.
extern const std::string_view kExtendedHelpText;

// The line width when no console tells one.
inline constexpr int kDefaultLineWidth = 80;

// The width that option descriptions wrap at, from the console's width if there is one.
int LineWidthFrom(std::optional<int> console_width) noexcept;

// One option's line: two blanks, the first column filled with blanks to column_width, and the
// description, its words wrapped so that no line passes line_width unless a single word
// does; every continuation starts with 2 + column_width blanks. Lines end in CR LF, the last
// one too.
std::string FormatOptionLine(std::string_view first_column, std::string_view description,
                             std::size_t column_width, int line_width);

// The whole help: description, usage, options and the extended text, every line ending in
// CR LF, for a console line_width columns wide.
std::string HelpText(int line_width);

}  // namespace ostrelle::cli
