#pragma once

#include <optional>

// halvern --help and halvern --version. Either, alone on the command line, prints
// its text to standard output before any window system is touched, so that both
// work without a display. Any other command line is left to the application.

// The exit status when argv is exactly the program's name and --help or --version
// (0, or 1 when standard output could not be written); nothing otherwise.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv);
