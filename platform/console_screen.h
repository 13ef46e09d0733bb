#pragma once

#include <optional>

namespace ostrelle::platform {

// The width in columns of the console screen that standard output, standard error or
// standard input belongs to, asked of them in that order; the first that is a console
// answers, even with a width that is not positive. None when none of them is a console.
std::optional<int> ConsoleScreenWidth();

// The visibility of the console's text cursor. A console that cannot tell counts as showing
// it; a console that cannot change it is left as it is.
bool IsCursorVisible() noexcept;
void SetCursorVisible(bool visible) noexcept;

}  // namespace ostrelle::platform
