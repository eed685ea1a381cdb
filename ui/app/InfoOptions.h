#pragma once

#include <optional>
#include <span>
#include <string_view>

// halvern's own options, answered before any window system is touched, so that
// they work without a display: --help (or -h) and --version, anywhere before "--",
// print their text to standard output; any other argument starting with a dash
// that is not one of Qt's own options is a usage error. A document and Qt's options
// are left to the application.

// The exit status when the arguments hold one of these options (0, 1 when standard
// output could not be written) or an unknown option (2); nothing otherwise.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv);

// One of Qt's own options, named without its dash (Qt takes one or two).
struct CQtOption
{
    std::string_view m_strName;
    bool m_bValue;  // followed by a value ("-display NAME")
    bool m_bPlugin; // read by the X11 platform plugin, not by Qt's GUI and widgets
};

// The options Qt reads from the command line. Those of Qt's GUI and widgets are
// the ones QApplication takes out of the arguments (a test holds the list to it);
// the X11 plugin's come from Qt's documentation, as that plugin cannot be asked
// without a display.
std::span<const CQtOption> QtOptions();

// Whether the arguments choose Qt's platform or the X display (-platform NAME,
// -display NAME, with one dash or two): then whether there is a display is Qt's
// to say, not the environment's.
bool ChoosesADisplay(int argc, const char* const* argv);
