#include "StylePresets.h"

#include "StyleFile.h"
#include "support/Path.h"

#include <sys/stat.h>

namespace
{

// The text files of the modern preset: a comment naming the file and the class, and
// in the implementation file the #include of its header; "<FileName>.h" and
// "<FileName>.cpp" get the style's extensions.
constexpr std::string_view kModernHeaderName = "halvern-header.txt";
constexpr std::string_view kModernSourceName = "halvern-source.txt";
constexpr std::string_view kModernHeaderText = "// <FileName>.h: class <ClassName>\n";
constexpr std::string_view kModernSourceText = "// <FileName>.cpp: class <ClassName>\n"
                                               "\n"
                                               "#include \"<FileName>.h\"\n"
                                               "\n";

// True when strFolder or a folder above it holds the project's code style for
// clang-format, a .clang-format or _clang-format file (as clang-format looks for it).
bool HasClangFormatFile(std::string_view strFolder)
{
    std::string strDir(strFolder);
    while (!strDir.empty())
    {
        for (const char* szName : {"/.clang-format", "/_clang-format"})
        {
            struct stat st;
            if (stat(((strDir == "/" ? std::string() : strDir) + szName).c_str(), &st) == 0 &&
                S_ISREG(st.st_mode))
                return true;
        }
        if (strDir == "/")
            break;
        strDir = DirectoryOf(strDir);
    }
    return false;
}

} // namespace

COutputStyle PresetStyle(StylePreset nPreset, std::string_view strFolder)
{
    COutputStyle style;
    if (nPreset == StylePreset::Classic)
        return style;
    style.m_nLineEnds = LineEnds::Lf;
    style.m_nEncoding = TextEncoding::Utf8;
    style.m_nGuard = GuardStyle::PragmaOnce;
    style.m_strHeaderExtension = ".hpp";
    style.m_nMembers = MemberStyle::Modern;
    style.m_nBanner = BannerStyle::None;
    style.m_nSkeleton = SkeletonForm::Plain;
    // The standard the project builds with, read at each run.
    style.m_nStandard = CppStandard::Project;
    style.m_strHeaderText = kModernHeaderName;
    style.m_strSourceText = kModernSourceName;
    // A project with a code style of its own gets its files in it.
    if (HasClangFormatFile(strFolder))
        style.m_nFormat = FormatTool::ClangFormat;
    return style;
}

std::vector<CStyleFileText> NewStyleFiles(StylePreset nPreset, std::string_view strFolder)
{
    const COutputStyle style = PresetStyle(nPreset, strFolder);
    std::vector<CStyleFileText> files;
    if (nPreset == StylePreset::Classic)
    {
        files.push_back({std::string(kStyleFileName), NewStyleFileText()});
        return files;
    }
    files.push_back({std::string(kStyleFileName),
                     NewStyleFileText(style, "The modern preset: output that builds as it is "
                                             "written in a project of today")});
    files.push_back({std::string(kModernHeaderName), std::string(kModernHeaderText)});
    files.push_back({std::string(kModernSourceName), std::string(kModernSourceText)});
    return files;
}

std::vector<CStyleFileText>
NewLearntStyleFiles(const COutputStyle& style, const std::array<std::string, kStyleKeyCount>& notes,
                    std::string_view strOpening)
{
    std::vector<CStyleFileText> files;
    files.push_back({std::string(kStyleFileName),
                     NewStyleFileText(style,
                                      "The project preset: what the project's own files around "
                                      "this folder follow, the modern values elsewhere",
                                      &notes)});
    const std::string strOpeningText(strOpening);
    files.push_back({std::string(kModernHeaderName), strOpeningText});
    files.push_back(
        {std::string(kModernSourceName),
         strOpeningText + (strOpeningText.empty() ? "" : "\n") + "#include \"<FileName>.h\"\n"});
    return files;
}
