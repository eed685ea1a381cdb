#pragma once

#include <optional>

// halvern's own options, answered before any window system is touched, so that
// they work without a display: --help (or -h) and --version print their text to
// standard output; any other first argument of two dashes that is not one of Qt's
// own options is a usage error. A document and Qt's options are left to the
// application.

// The exit status when the first argument is one of these options (0, 1 when
// standard output could not be written, 2 for an unknown option); nothing
// otherwise.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv);
