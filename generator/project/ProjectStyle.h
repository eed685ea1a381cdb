#pragma once

#include "generator/model/OutputStyle.h"

#include <array>
#include <string>
#include <string_view>

// A style learnt from a project's own files: what the files in a folder (then those
// of the part of the project around it, a few hundred at most) follow, key by key. A
// convention counts when most of the files that show one agree; what cannot be
// learnt keeps the value it is given.

struct CLearntStyle
{
    COutputStyle m_style;
    // For each key learnt, what it was learnt from ("12 of 14 headers in db"); for a
    // key that could have been, why it was not; empty for the others.
    std::array<std::string, kStyleKeyCount> m_notes{};
    // The comment block the files open with (a licence), with <Year> and <Author>
    // where the files differ; empty when most files open with none.
    std::string m_strOpening;
    // How the files include the project's own headers: the path from the include root
    // in quotes or angle brackets, as m_style's include-root and include-form say.
};

// Learns from the files around strFolder (absolute, clean) over base, the style that
// is kept where nothing is learnt: header and source extensions, file-name case, the
// guard and its pattern, the namespace, the include form and root, the export macro
// and its header, the indentation, the opening comment, the standard of the
// compilation database and format = clang-format where a .clang-format is found. At a
// folder with few files of its own (a project's top) it learns from the project's own
// files below it, leaving out build trees, third-party trees, submodules and test
// frameworks, and also the header and source folders the files keep to. Files are
// read only when they are regular files of at most 256 KiB; links are not followed
// into other folders.
CLearntStyle LearnProjectStyle(std::string_view strFolder, const COutputStyle& base);
