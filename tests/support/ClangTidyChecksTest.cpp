#include "support/ClangTidyChecks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// The two checks that change the output, as the forms of a .clang-tidy enable them.
TEST(ClangTidyChecks, ChecksAsClangTidyReadsThem)
{
    const struct
    {
        const char* szText;
        bool bTrailing;
        bool bNodiscard;
    } cases[] = {
        {"Checks: 'modernize-*'\n", true, true},
        {"Checks: 'modernize-*,-modernize-use-trailing-return-type'\n", false, true},
        {"Checks: '-*,modernize-use-nodiscard'\n", false, true},
        // The last glob that matches decides.
        {"Checks: '-modernize-use-nodiscard,modernize-*'\n", true, true},
        {"Checks: \"*\"\n", true, true},
        {"Checks: readability-*,modernize-use-trailing-return-type\n", true, false},
        // A quoted value over several lines, globs apart by line breaks alone.
        {"Checks: 'cppcoreguidelines-*,\nmodernize-*\n-modernize-use-trailing-return-type\n'\n"
         "WarningsAsErrors: ''\n",
         false, true},
        // A block scalar and a list.
        {"Checks: >\n  -*,\n  modernize-use-nodiscard\nFormatStyle: file\n", false, true},
        {"Checks:\n  - '-*'\n  - modernize-use-trailing-return-type\n", true, false},
        // Keys of other sections name no checks.
        {"CheckOptions:\n  - key: modernize-use-nodiscard.ReplacementString\n"
         "    value: NODISCARD\n",
         false, false},
        {"", false, false},
    };
    for (const auto& c : cases)
    {
        bool bInherit = true;
        CClangTidyChecks checks;
        checks.AddGlobs(ClangTidyChecksValue(c.szText, bInherit));
        EXPECT_FALSE(bInherit) << c.szText;
        EXPECT_EQ(checks.Enables("modernize-use-trailing-return-type"), c.bTrailing) << c.szText;
        EXPECT_EQ(checks.Enables("modernize-use-nodiscard"), c.bNodiscard) << c.szText;
    }
}

// The nearest file counts; one that inherits puts its parent's globs first; a folder
// in the name's place is passed over.
TEST(ClangTidyChecks, NearestFileAndItsParents)
{
    CTempDir dir;
    const std::filesystem::path inner = dir.Path() / "a" / "b";
    std::filesystem::create_directories(inner / ".clang-tidy");
    WriteFile((dir.Path() / ".clang-tidy").string(), "Checks: 'modernize-*'\n");
    WriteFile((dir.Path() / "a" / ".clang-tidy").string(),
              "InheritParentConfig: true\nChecks: '-modernize-use-trailing-return-type'\n");
    const CClangTidyChecks checks = CClangTidyChecks::Nearest(inner.string());
    EXPECT_EQ(checks.File(), (dir.Path() / "a" / ".clang-tidy").string());
    EXPECT_FALSE(checks.Enables("modernize-use-trailing-return-type"));
    EXPECT_TRUE(checks.Enables("modernize-use-nodiscard"));

    WriteFile((dir.Path() / "a" / ".clang-tidy").string(), "Checks: '-*'\n");
    EXPECT_FALSE(CClangTidyChecks::Nearest(inner.string()).Enables("modernize-use-nodiscard"));
}
