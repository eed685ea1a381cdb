#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Checks of a project's .clang-tidy, as clang-tidy reads them: globs separated
// by commas or line breaks, "-" in front of one that turns checks off, the last glob
// that matches a check deciding. The nearest .clang-tidy from a folder upwards is the
// project's; with "InheritParentConfig: true" the one above it comes first.
class CClangTidyChecks
{
public:
    // The globs of the .clang-tidy nearest to strFolder (absolute), none when there is
    // no such file. Only regular files of at most 256 KiB are read (a link is looked
    // at where it leads); anything else in the name's place is passed over.
    static CClangTidyChecks Nearest(std::string_view strFolder);

    // The globs of one Checks value (the text after "Checks:", without quotes).
    void AddGlobs(std::string_view strGlobs);

    // Whether the check strCheck ("modernize-use-nodiscard") is enabled.
    bool Enables(std::string_view strCheck) const;

    // The file the globs came from, empty for none.
    const std::string& File() const { return m_strFile; }

private:
    struct CGlob
    {
        bool m_bPositive;
        std::string m_strPattern;
    };
    std::vector<CGlob> m_globs;
    std::string m_strFile;
};

// The value of the Checks key of a .clang-tidy's text: a plain, quoted or block
// scalar, or a list; empty when there is none. bInherit says whether the file asks
// for its parent's configuration.
std::string ClangTidyChecksValue(std::string_view strText, bool& bInherit);
