#include "Generator.h"

#include "StemCommit.h"

#include "generator/engine/HeaderBody.h"
#include "generator/engine/ImplementationBody.h"
#include "generator/engine/ReplaceVariable.h"
#include "generator/engine/TextWriter.h"
#include "generator/format/CodeFormatter.h"
#include "generator/model/ClassRules.h"
#include "generator/model/CppNames.h"
#include "generator/project/BaseHeader.h"
#include "generator/project/ProjectStandard.h"
#include "resources/StringTable.h"
#include "support/AuthorIdentity.h"
#include "support/ClangTidyChecks.h"
#include "support/Clock.h"
#include "support/CodePage1252.h"
#include "support/ConfinedFolder.h"
#include "support/FileErrors.h"
#include "support/FileLock.h"
#include "support/FileOwner.h"
#include "support/Path.h"
#include "support/SplitText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace
{

// The maker's notice that ends the banner's second line.
constexpr std::string_view kMakersNotice = "(c) the C++ Halvern authors";

void Tell(CHost& host, unsigned nId)
{
    host.ShowMessage(Cp1252ToUtf8(LoadResString(nId)));
}

bool AskReplace(const std::string& strPath, CHost& host)
{
    return host.AskToReplace(strPath + Cp1252ToUtf8(LoadResString(IDS_FILE_EXISTS)), strPath);
}

std::string Banner()
{
    std::string str(69, '/');
    str += "\r\n// Halvern Version <Version> ";
    str += kMakersNotice;
    str += "\r\n";
    return str;
}

// The variables of every run, the first of BuildClassFiles's values.
constexpr std::size_t kClassicVariables = 4;

// The values of the variables only a style has, in its encoding.
bool PrepareStyleValues(CClassFiles& files, const COutputStyle& style,
                        std::string_view strHTemplate, std::string_view strCppTemplate, CHost& host)
{
    files.m_strAuthor.clear();
    files.m_strEmail.clear();
    files.m_strProject.clear();
    files.m_strLicense.clear();
    if (style.m_strStyleFolder.empty())
        return true;
    // The author is looked up (git asked) only for texts that name it.
    const auto names = [&](std::string_view strVariable)
    {
        return strHTemplate.find(strVariable) != std::string_view::npos ||
               strCppTemplate.find(strVariable) != std::string_view::npos;
    };
    const CAuthorIdentity author = names(kVarAuthor) || names(kVarEmail)
                                       ? FindAuthorIdentity(style.m_strStyleFolder)
                                       : CAuthorIdentity();
    const std::string strProject = !style.m_strProject.empty()
                                       ? style.m_strProject
                                       : std::string(FileNameOf(style.m_strStyleFolder));
    const struct
    {
        std::string_view m_strVariable;
        const char* m_szWhat;
        const std::string& m_strValue;
        std::string& m_strTarget;
    } values[] = {
        {kVarAuthor, "author's name", author.m_strName, files.m_strAuthor},
        {kVarEmail, "author's address", author.m_strEmail, files.m_strEmail},
        {kVarProject, "project name", strProject, files.m_strProject},
        {kVarLicense, "license", style.m_strLicense, files.m_strLicense},
    };
    for (const auto& value : values)
    {
        if (style.m_nEncoding == TextEncoding::Utf8)
        {
            value.m_strTarget = value.m_strValue;
            continue;
        }
        try
        {
            value.m_strTarget = Utf8ToCp1252(value.m_strValue);
        }
        catch (const CEncodingError& error)
        {
            // Only a text that names the variable needs its value.
            if (!names(value.m_strVariable))
                continue;
            char szByte[8];
            std::snprintf(szByte, sizeof szByte, "0x%02X", static_cast<unsigned>(error.m_nBadByte));
            host.ShowMessage(
                error.m_chBad == CEncodingError::kInvalidSequence
                    ? FormatResString(IDS_TEXT_NOT_UTF8_CLI,
                                      {value.m_szWhat, value.m_strValue, szByte})
                    : FormatResString(IDS_TEXT_CHARSET_CLI,
                                      {value.m_szWhat, value.m_strValue, error.Describe()}));
            return false;
        }
    }
    return true;
}

// The implementation's #include of its header where the style's layout puts them
// apart or names an include root.
bool PrepareHeaderInclude(CClassFiles& files, const COutputStyle& style, CHost& host)
{
    files.m_strHeaderInclude.clear();
    // The header's name as it is on disk: a name beyond ASCII is there in the file
    // system's bytes (UTF-8), not in the code page 1252 of the file's texts, and the
    // #include must name that file.
    const std::string_view strOnDisk = FileNameOf(files.m_strHeaderPath);
    const bool bBeyondAscii =
        std::any_of(strOnDisk.begin(), strOnDisk.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
    if (style.m_strStyleFolder.empty() ||
        (style.m_strHeaderFolder.empty() && style.m_strSourceFolder.empty() &&
         style.m_strIncludeRoot.empty()))
    {
        if (bBeyondAscii && style.m_nEncoding != TextEncoding::Utf8)
            files.m_strHeaderInclude = strOnDisk;
        return true;
    }
    const std::string strHeader = CleanPath(files.m_strHeaderPath);
    const std::string strFrom =
        style.m_strIncludeRoot.empty()
            ? std::string(DirectoryOf(CleanPath(files.m_strImplementationPath)))
            : CleanPath(style.m_strIncludeRoot, style.m_strStyleFolder);
    const std::string strInclude = RelativePath(strHeader, strFrom);
    if (style.m_nEncoding == TextEncoding::Utf8)
    {
        files.m_strHeaderInclude = strInclude;
        return true;
    }
    try
    {
        // Checked as the texts would hold it, written as the disk names it.
        (void)Utf8ToCp1252(strInclude);
        files.m_strHeaderInclude = strInclude;
    }
    catch (const CEncodingError& error)
    {
        host.ShowMessage(FormatResString(IDS_FILE_NAME_CHARSET, {strInclude, error.Describe()}));
        return false;
    }
    return true;
}

// The header's path for a guard's <Path>, and the forms of code that the project's
// .clang-tidy asks for, both only with a style.
void PrepareProjectForms(CClassFiles& files, const COutputStyle& style, CHost& host)
{
    files.m_strGuardPath.clear();
    files.m_forms = CCodeForms();
    files.m_nStandard = style.m_nStandard;
    if (style.m_nStandard == CppStandard::Project)
        files.m_nStandard =
            style.m_strStyleFolder.empty()
                ? CppStandard::Cpp17
                : ProjectStandard(ReadProjectDatabase(style.m_strStyleFolder, host.CacheFolder()),
                                  CleanPath(files.m_strHeaderPath), style.m_strStyleFolder);
    if (style.m_strStyleFolder.empty())
        return;
    const std::string strHeader = CleanPath(files.m_strHeaderPath);
    const std::string strRoot = style.m_strIncludeRoot.empty()
                                    ? style.m_strStyleFolder
                                    : CleanPath(style.m_strIncludeRoot, style.m_strStyleFolder);
    const std::string strFromRoot = RelativePath(strHeader, strRoot);
    if (!strFromRoot.starts_with("../") && strFromRoot != "..")
        files.m_strGuardPath = strFromRoot;
    const CClangTidyChecks checks = CClangTidyChecks::Nearest(DirectoryOf(strHeader));
    files.m_forms.m_bNoDefaultArguments = style.m_nOverrideDefaults == OverrideDefaults::Drop ||
                                          checks.Enables("google-default-arguments");
    if (style.m_nMembers != MemberStyle::Modern)
        return;
    files.m_forms.m_bTrailingReturns = checks.Enables("modernize-use-trailing-return-type");
    files.m_forms.m_bNodiscard = checks.Enables("modernize-use-nodiscard");
}

// The base class's header and traits, with the notes a run gives about them.
void LookUpBaseClass(const CClassSpec& spec, const COutputStyle& style, CClassFiles& files,
                     CHost& host)
{
    files.m_base = CBaseClassInfo();
    const std::string& strBase = spec.m_strBaseClassName;
    if (strBase.empty())
        return;
    const bool bInclude =
        style.m_nBaseInclude == BaseInclude::Auto && !style.m_strStyleFolder.empty();
    if (!bInclude && style.m_nMembers != MemberStyle::Modern)
        return;
    const CBaseHeaderSearch search = BaseHeaderSearchFor(
        style, files.m_strHeaderPath, style.m_strStyleFolder, host.CacheFolder());
    if (!search.m_database.m_strFault.empty())
        host.ShowNotice(search.m_database.m_strFault);
    CBaseHeader header = FindBaseHeader(strBase, search);
    if (bInclude && !header.Found())
        host.ShowNotice("no header found for the base class " + strBase + ": add its #include");
    if (style.m_nMembers == MemberStyle::Modern)
    {
        files.m_base.m_traits = BaseClassTraits(strBase, header);
        const bool bCopyBoxes = spec.m_bCopyConstructor || spec.m_bOperatorAssign;
        if (files.m_base.m_traits.m_nQtParent != QtParent::None && bCopyBoxes)
            host.ShowNotice(strBase + " is a QObject class: " + spec.m_strClassName +
                            " gets no copy or move members, its copy constructor and "
                            "operator= are left out");
        else if (files.m_base.m_traits.m_bCopyDeleted && bCopyBoxes)
            host.ShowNotice("the base class " + strBase +
                            " cannot be copied: " + spec.m_strClassName +
                            "'s copy constructor and operator= are written = delete");
    }
    // A project header below the style's include root is included from there, as the
    // project includes its own headers.
    if (header.m_nSource == BaseHeaderSource::Project && !style.m_strIncludeRoot.empty())
    {
        const std::string strFromRoot = RelativePath(
            header.m_strPath, CleanPath(style.m_strIncludeRoot, style.m_strStyleFolder));
        if (!strFromRoot.starts_with("../") && strFromRoot != "..")
            header.m_strInclude = "\"" + strFromRoot + "\"";
    }
    if (bInclude)
    {
        files.m_base.m_header = std::move(header);
        files.m_base.m_fnFindHeader = [search](std::string_view strClass)
        { return FindBaseHeader(strClass, search); };
    }
}

} // namespace

std::string LayoutStem(std::string_view strStem, const std::string& strFolder,
                       const COutputStyle& style)
{
    if (strFolder.empty() || style.m_strStyleFolder.empty())
        return std::string(strStem);
    // The stem's own folders below the project stay below the style's folders for the
    // files: "-f sinks/counting_sink" with header-folder include/log writes
    // include/log/sinks/counting_sink.h. A stem typed with one of those folders in
    // front loses it ("-f src/sinks/x" is the same); one outside the project keeps its
    // file name only.
    std::string strBelow(FileNameOf(strStem));
    const std::string strStyleFolder = CleanPath(style.m_strStyleFolder);
    const std::string strAbsolute = CleanPath(std::string(strStem));
    if (strAbsolute.starts_with(strStyleFolder + "/"))
    {
        strBelow = strAbsolute.substr(strStyleFolder.size() + 1);
        for (const std::string& strEither : {style.m_strHeaderFolder, style.m_strSourceFolder})
        {
            const std::string strGiven = CleanPath(strEither, strStyleFolder);
            if (strEither.empty() || !strGiven.starts_with(strStyleFolder + "/"))
                continue;
            const std::string strFolderBelow = strGiven.substr(strStyleFolder.size() + 1) + "/";
            if (strBelow.starts_with(strFolderBelow))
            {
                strBelow.erase(0, strFolderBelow.size());
                break;
            }
        }
    }
    const std::string strPath = CleanPath(strFolder + "/" + strBelow, style.m_strStyleFolder);
    if (strStem.starts_with('/'))
        return strPath;
    const std::string strCurrent = CurrentDirectory();
    const std::string strPrefix = strCurrent == "/" ? strCurrent : strCurrent + "/";
    return strPath.starts_with(strPrefix) ? strPath.substr(strPrefix.size()) : strPath;
}

std::string RewriteHeaderInclude(std::string_view strTemplate, std::string_view strInclude,
                                 const COutputStyle& style)
{
    std::string str(strTemplate);
    if (strInclude.empty())
        return str;
    const std::string strQuoted = style.m_nIncludeForm == IncludeForm::Angle
                                      ? "<" + std::string(strInclude) + ">"
                                      : "\"" + std::string(strInclude) + "\"";
    for (const std::string& strPattern :
         {std::string("\"<FileName>.h\""), "\"<FileName>" + style.m_strHeaderExtension + "\""})
        ReplaceVariable(str, strPattern, strQuoted);
    return str;
}

bool IsValidClassName(const std::string& strName, CHost& host, bool bQualified)
{
    // A keyword would give code such as "class class" that cannot compile.
    if (strName.empty() || (bQualified ? IsQualifiedCppName(strName) : IsCppName(strName)))
        return true;
    host.ShowRefusal("\"" + Cp1252ToUtf8(strName) + Cp1252ToUtf8(LoadResString(IDS_BAD_NAME)),
                     Cp1252ToUtf8(CppNameFault(strName, bQualified)));
    return false;
}

bool CheckSchema(const CMoreOptions& more, CHost& host)
{
    if (!ClassRules(more.m_bHasBase, more.m_nMfcKind).m_bSchemaNeeded ||
        IsValidSchema(more.m_strSchema))
        return true;
    host.ShowMessage(FormatResString(IDS_BAD_SCHEMA, {Cp1252ToUtf8(more.m_strSchema)}));
    return false;
}

std::string ClassFileStem(std::string_view strFileName, const COutputStyle& style)
{
    for (std::string_view strExtension : {std::string_view(".h"), std::string_view(".cpp"),
                                          std::string_view(style.m_strHeaderExtension),
                                          std::string_view(style.m_strSourceExtension)})
    {
        const std::size_t nLength = strExtension.size();
        if (nLength == 0 || strFileName.size() < nLength)
            continue;
        std::string strEnd(strFileName.substr(strFileName.size() - nLength));
        LowerCaseFileName(strEnd);
        if (strEnd == strExtension)
            return std::string(strFileName.substr(0, strFileName.size() - nLength));
    }
    return std::string(strFileName);
}

bool ConfirmReplace(const std::string& strPath, CHost& host)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) != 0 || AskReplace(strPath, host);
}

bool CheckWritePaths(const CClassFiles& files, const COutputStyle& style, CHost& host)
{
    const bool bStyled = !style.m_strStyleFolder.empty();
    const std::pair<const std::string*, bool> paths[] = {
        {&files.m_strHeaderPath, bStyled && !style.m_strHeaderFolder.empty()},
        {&files.m_strImplementationPath, bStyled && !style.m_strSourceFolder.empty()},
    };
    for (const auto& [pPath, bPlaced] : paths)
        try
        {
            OpenFileFolder(*pPath, style, bPlaced, "replaced", false);
        }
        catch (const CPathRefusal& refusal)
        {
            host.ShowMessage(refusal.what());
            return false;
        }
        catch (const CFileError&)
        {
            // A folder that is missing or cannot be opened is the run's to tell.
        }
    return true;
}

bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files, const COutputStyle& style,
                       std::string_view strHTemplate, std::string_view strCppTemplate)
{
    if (spec.m_strClassName == spec.m_strBaseClassName)
    {
        Tell(host, IDS_SAME_NAMES);
        return false;
    }
    if (spec.m_strClassName.empty())
    {
        Tell(host, IDS_NO_NAME);
        return false;
    }
    // A style takes qualified names ("geo::Circle", "std::exception").
    const bool bStyled = !style.m_strStyleFolder.empty();
    if (!IsValidClassName(spec.m_strClassName, host, bStyled))
        return false;
    // With a style, a base may be a template's specialisation ("base_sink<std::mutex>").
    if (!spec.m_strBaseClassName.empty() &&
        !(bStyled ? IsBaseClassName(spec.m_strBaseClassName)
                  : IsValidClassName(spec.m_strBaseClassName, host, false)))
    {
        if (bStyled)
            IsValidClassName(spec.m_strBaseClassName, host, false);
        return false;
    }

    // With a style, a stem that names only a folder ("lib/store/") gets the class's
    // name, in the case of the style's file names.
    if (bStyled && (spec.m_strFileName.ends_with('/') || spec.m_strFileName.ends_with('\\')))
        spec.m_strFileName += SplitQualifiedName(spec.m_strClassName).m_strName;
    spec.m_strFileName = ClassFileStem(spec.m_strFileName, style);
    if (style.m_nFileNames == FileNameCase::Lower)
        LowerCaseFileName(spec.m_strFileName);
    else if (style.m_nFileNames == FileNameCase::SnakeCase)
        SnakeCaseFileName(spec.m_strFileName);
    files.m_strHeaderPath =
        LayoutStem(spec.m_strFileName, style.m_strHeaderFolder, style) + style.m_strHeaderExtension;
    files.m_strImplementationPath =
        LayoutStem(spec.m_strFileName, style.m_strSourceFolder, style) + style.m_strSourceExtension;
    if (!PrepareHeaderInclude(files, style, host))
        return false;

    if (!PrepareStyleValues(files, style, strHTemplate, strCppTemplate, host))
        return false;
    PrepareProjectForms(files, style, host);

    // The path may hold any character; what enters the files must be in their encoding.
    const std::string strBaseName = BaseNameOf(files.m_strImplementationPath);
    if (style.m_nEncoding == TextEncoding::Utf8)
    {
        files.m_strFileName = strBaseName;
        LookUpBaseClass(spec, style, files, host);
        return true;
    }
    try
    {
        files.m_strFileName = Utf8ToCp1252(strBaseName);
    }
    catch (const CEncodingError& error)
    {
        char szByte[8];
        std::snprintf(szByte, sizeof szByte, "0x%02X", static_cast<unsigned>(error.m_nBadByte));
        host.ShowMessage(
            error.m_chBad == CEncodingError::kInvalidSequence
                ? FormatResString(IDS_FILE_NAME_NOT_UTF8, {strBaseName, szByte})
                : FormatResString(IDS_FILE_NAME_CHARSET, {strBaseName, error.Describe()}));
        return false;
    }
    LookUpBaseClass(spec, style, files, host);
    return true;
}

namespace
{

// The generated code with the tabs that open its lines as nSpaces spaces each; the
// tabs within a line stay.
std::string IndentedWithSpaces(std::string_view strBytes, std::size_t nSpaces)
{
    std::string str;
    str.reserve(strBytes.size() + strBytes.size() / 4);
    bool bLineStart = true;
    for (const char c : strBytes)
    {
        if (c == '\t' && bLineStart)
        {
            str.append(nSpaces, ' ');
            continue;
        }
        bLineStart = c == '\n';
        str += c;
    }
    return str;
}

void BuildUnformatted(const CClassSpec& specGiven, const CMoreOptions& more,
                      std::string_view strHTemplate, std::string_view strCppTemplate,
                      std::time_t tNow, CClassFiles& files, const COutputStyle& styleGiven)
{
    // A qualified class name ("geo::Circle") is the class Circle in the namespace geo,
    // inside the style's own namespace.
    const CQualifiedName name = SplitQualifiedName(specGiven.m_strClassName);
    CClassSpec qualifiedSpec;
    COutputStyle qualifiedStyle;
    if (!name.m_strNamespace.empty())
    {
        qualifiedSpec = specGiven;
        qualifiedSpec.m_strClassName = name.m_strName;
        qualifiedStyle = styleGiven;
        qualifiedStyle.m_strNamespace =
            (styleGiven.m_strNamespace.empty() ? std::string() : styleGiven.m_strNamespace + "::") +
            std::string(name.m_strNamespace);
    }
    const CClassSpec& spec = name.m_strNamespace.empty() ? specGiven : qualifiedSpec;
    const COutputStyle& styleNamed = name.m_strNamespace.empty() ? styleGiven : qualifiedStyle;
    // The forms the project's checks ask for, found when the run was prepared.
    // So is the standard where the style leaves it to the project.
    const bool bFormed =
        files.m_forms != styleNamed.m_forms || files.m_nStandard != styleNamed.m_nStandard;
    COutputStyle formedStyle;
    if (bFormed)
    {
        formedStyle = styleNamed;
        formedStyle.m_forms = files.m_forms;
        formedStyle.m_nStandard = files.m_nStandard;
    }
    const COutputStyle& style = bFormed ? formedStyle : styleNamed;

    // The values in the files' encoding; the names are identifiers and so ASCII.
    const std::string strBanner = style.m_nBanner == BannerStyle::None ? std::string() : Banner();
    const std::string strVersion(LoadResString(IDS_VERSION));
    const std::string strToday = FormatToday(tNow);
    // The variables of a style come after the classic ones, and only with a style.
    const std::string strYear = FormatYear(tNow);
    const std::string strDate = FormatIsoDate(tNow);
    const CVariableValue values[] = {
        {kVarClassName, spec.m_strClassName},
        {kVarVersion, strVersion},
        {kVarFileName, files.m_strFileName},
        {kVarToday, strToday},
        {kVarAuthor, files.m_strAuthor},
        {kVarEmail, files.m_strEmail},
        {kVarYear, strYear},
        {kVarDate, strDate},
        {kVarProject, files.m_strProject},
        {kVarLicense, files.m_strLicense},
    };
    const std::size_t nValues =
        style.m_strStyleFolder.empty() ? kClassicVariables : std::size(values);
    const CRewrittenExtensions extensions = RewrittenExtensions(style);
    const std::string_view strHeaderExtension = extensions.m_strHeader;
    const std::string_view strSourceExtension = extensions.m_strSource;

    // One file: its prologue expanded and converted in one pass into a buffer sized
    // once for all of it, the body (built first, a few hundred bytes) after it.
    auto build = [&](std::string_view strTemplate, bool bHeader, const CStyledText& body)
    {
        CStyledText file(style.m_nLineEnds, style.m_nEncoding);
        // Room for the texts as they stand and an eighth more (a CR for each line feed
        // of a text with lines of eight bytes or more), without a pass to count what
        // they take: where they take more, the output grows.
        const std::size_t nTexts = strBanner.size() + strTemplate.size();
        file.Reserve(nTexts + nTexts / 8 + 64 + body.Bytes().size());
        if (ExpandsInOnePass(values, nValues) && !style.m_bTextsEncoded)
        {
            file.WriteTemplate(strBanner, values, nValues);
            file.WriteTemplate(strTemplate, values, nValues, strHeaderExtension,
                               strSourceExtension);
        }
        else
        {
            // A value that holds or forms a variable: replaced one variable after another,
            // as the order of the variables has it.
            // (Texts in the output's encoding already take this way too.)
            std::string strPrologue = strBanner + std::string(strTemplate);
            if (style.m_nEncoding == TextEncoding::Utf8)
                strPrologue = style.m_bTextsEncoded
                                  ? Cp1252ToUtf8(strBanner) + std::string(strTemplate)
                                  : Cp1252ToUtf8(strPrologue);
            strPrologue =
                RewriteFileNameExtensions(strPrologue, strHeaderExtension, strSourceExtension);
            for (std::size_t i = 0; i < nValues; ++i)
                ReplaceVariable(strPrologue, values[i].m_strVariable, values[i].m_strValue);
            file.WriteEncoded(strPrologue);
        }
        // The implementation body goes on the template's last line, unless it opens a
        // namespace, which a comment on that line would swallow.
        // Nor in the modern style, whose body may start with code (a Qt class's
        // constructor) or be empty, leaving the file's last line whole.
        const bool bOwnLine =
            !style.m_strNamespace.empty() || style.m_nMembers == MemberStyle::Modern;
        if (style.m_nSkeleton == SkeletonForm::Plain)
        {
            // The plain skeleton: the text, when there is one, and a blank line
            // before the code.
            const std::string_view strBytes = file.Bytes();
            if (!strBytes.empty() && !body.Bytes().empty())
            {
                if (!strBytes.ends_with('\n'))
                    file.Write("\r\n\r\n");
                else if (!strBytes.ends_with("\n\n") && !strBytes.ends_with("\n\r\n"))
                    file.Write("\r\n");
            }
        }
        else if (bHeader || (bOwnLine && !file.Bytes().ends_with('\n')))
            file.Write("\r\n");
        if (style.m_nIndent == IndentForm::Tab)
            file.WriteEncoded(body.Bytes());
        else
            file.WriteEncoded(
                IndentedWithSpaces(body.Bytes(), style.m_nIndent == IndentForm::Spaces2   ? 2
                                                 : style.m_nIndent == IndentForm::Spaces4 ? 4
                                                                                          : 8));
        return file.TakeBytes();
    };

    CStyledText headerBody(style.m_nLineEnds, style.m_nEncoding);
    WriteHeaderBody(headerBody, spec, more, style, FileNameOf(files.m_strHeaderPath), files.m_base,
                    files.m_strGuardPath);
    files.m_strHeader = build(strHTemplate, true, headerBody);

    // The template is copied only where it names the header in quotes, to be rewritten.
    const bool bIncludesHeader =
        !files.m_strHeaderInclude.empty() &&
        (strCppTemplate.find("\"<FileName>.h\"") != std::string_view::npos ||
         strCppTemplate.find("\"<FileName>" + style.m_strHeaderExtension + "\"") !=
             std::string_view::npos);
    const std::string strCppIncluding =
        bIncludesHeader ? RewriteHeaderInclude(strCppTemplate, files.m_strHeaderInclude, style)
                        : std::string();
    CStyledText implementationBody(style.m_nLineEnds, style.m_nEncoding);
    WriteImplementationBody(implementationBody, spec, more, style, files.m_base);
    files.m_strImplementation = build(bIncludesHeader ? std::string_view(strCppIncluding)
                                                      : std::string_view(strCppTemplate),
                                      false, implementationBody);
}

} // namespace

namespace
{

// strBytes (LF line ends, in the style's encoding) as clang-format reads it: UTF-8.
std::string FormatterInput(const std::string& strBytes, const COutputStyle& style)
{
    return style.m_nEncoding == TextEncoding::Utf8 ? strBytes : Cp1252ToUtf8(strBytes);
}

// What the formatter made of a file at strPath, in the style's encoding and line ends.
std::string FromFormatter(std::string strFormatted, const std::string& strPath,
                          const COutputStyle& style)
{
    if (style.m_nEncoding != TextEncoding::Utf8)
    {
        try
        {
            strFormatted = Utf8ToCp1252(strFormatted);
        }
        catch (const CEncodingError& error)
        {
            throw CFormatFailure(strPath, "clang-format wrote " + error.Describe() +
                                              ", which code page 1252 cannot hold");
        }
    }
    if (style.m_nLineEnds == LineEnds::Lf)
        return strFormatted;
    CStyledText text(style.m_nLineEnds, style.m_nEncoding);
    text.Reserve(strFormatted.size() + strFormatted.size() / 16);
    text.WriteEncoded(strFormatted);
    return text.TakeBytes();
}

} // namespace

void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files, const COutputStyle& style,
                     CCodeFormatter* pFormatter)
{
    if (style.m_nFormat == FormatTool::None)
    {
        BuildUnformatted(spec, more, strHTemplate, strCppTemplate, tNow, files, style);
        return;
    }
    // clang-format reads UTF-8 text with LF line ends; the style's line ends come after.
    COutputStyle lf = style;
    lf.m_nLineEnds = LineEnds::Lf;
    BuildUnformatted(spec, more, strHTemplate, strCppTemplate, tNow, files, lf);
    // Both files in one request: the formatter may take them at once.
    std::vector<std::string> formatted =
        (pFormatter ? *pFormatter : DefaultFormatter())
            .Format({{FormatterInput(files.m_strHeader, style), files.m_strHeaderPath},
                     {FormatterInput(files.m_strImplementation, style),
                      files.m_strImplementationPath}});
    files.m_strHeader = FromFormatter(std::move(formatted[0]), files.m_strHeaderPath, style);
    files.m_strImplementation =
        FromFormatter(std::move(formatted[1]), files.m_strImplementationPath, style);
}

std::string FormatFailureMessage(const CFormatFailure& failure)
{
    return failure.m_strPath + " cannot be formatted: " + failure.m_strReason +
           "\nformat = none in the style (--format none for halvern-gen) writes the files "
           "unformatted. Nothing was written.";
}

bool PlanCMakeFiles(CClassFiles& files, const COutputStyle& style, CHost& host, bool bTellListed)
{
    files.m_cmake.reset();
    if (style.m_strCMakeTarget.empty())
        return true;
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    if (!PlanCMakeEdit(style.m_strCMakeTarget,
                       {files.m_strHeaderPath, files.m_strImplementationPath},
                       style.m_strStyleFolder, edit, refusal, bTellListed))
    {
        host.ShowMessage(refusal.Describe() + "\nNothing was written.");
        return false;
    }
    for (const std::string& strListed :
         bTellListed ? edit.m_edit.m_listed : std::vector<std::string>())
        host.ShowNotice(edit.m_strShown + ": target " + edit.m_strTarget + " lists " + strListed +
                        " already; it is not added again");
    // Files a file(GLOB) of the target matches are CMake's to add when it runs again.
    if (bTellListed && !edit.m_edit.m_matched.empty())
    {
        std::string strFiles;
        for (const std::string& strMatched : edit.m_edit.m_matched)
            strFiles += (strFiles.empty() ? "" : " and ") + strMatched;
        host.ShowNotice(edit.m_strShown + ": target " + edit.m_strTarget + ": " + strFiles +
                        " already matched by " + edit.m_edit.m_strMatchedBy);
    }
    files.m_cmake = std::move(edit);
    return true;
}

namespace
{

// How a run that stopped with an exception ends, after what it found under the lock
// has been shown: the user gave up a wait, or the failure is told. Other exceptions go
// on to the caller.
GenerationResult EndedBy(std::exception_ptr pException, CHost& host)
{
    try
    {
        std::rethrow_exception(pException);
    }
    catch (const CLockWaitCancelled&)
    {
        return GenerationResult::Declined;
    }
    catch (const CFormatCancelled&)
    {
        return GenerationResult::Declined;
    }
    catch (const CPathRefusal& refusal)
    {
        host.ShowMessage(refusal.what());
    }
    catch (const CForeignFileError& error)
    {
        host.ShowMessage(
            FormatResString(IDS_FOREIGN_FILE, {error.m_strPath, AccountName(error.m_nOwner)}));
    }
    catch (const CFileError& error)
    {
        host.ShowFileFailure(Cp1252ToUtf8(LoadResString(IDS_IO_ERROR)), error);
    }
    catch (const CFormatFailure& failure)
    {
        host.ShowMessage(FormatFailureMessage(failure));
    }
    return GenerationResult::Failed;
}

} // namespace

GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host,
                                    const COutputStyle& style)
{
    // The names and the layout, the project (the base class, the CMake target's list).
    CClassFiles files;
    if (!PrepareClassFiles(spec, host, files, style, strHTemplate, strCppTemplate) ||
        !CheckSchema(more, host))
        return GenerationResult::Refused;
    if (!PlanCMakeFiles(files, style, host, true))
        return GenerationResult::Refused;
    // The texts, formatted, once: before the first commit, or after the questions.
    bool bBuilt = false;
    const auto Build = [&]
    {
        if (!bBuilt)
            BuildClassFiles(spec, more, strHTemplate, strCppTemplate, host.Now(), files, style,
                            host.Formatter());
        bBuilt = true;
    };
    // A style's layout puts the files elsewhere: the lock and the record go beside the
    // header, where every run into these files finds them.
    const bool bLayout = !style.m_strHeaderFolder.empty() && !style.m_strStyleFolder.empty();
    const std::string strLockStem =
        bLayout ? std::string(StemOf(files.m_strHeaderPath)) : spec.m_strFileName;
    // What the user allowed to be replaced, as it was when asked; nothing at first.
    std::optional<std::array<CStemCommit::CTargetState, 2>> allowed;
    std::optional<CStemCommit> commit;

    // The commit, in turns: the files are moved in the turn in which what is at the
    // targets is what the user allowed; a question that has to wait for the user is
    // asked between turns, without the lock.
    const auto ShowNotices = [&commit]
    {
        if (commit)
            commit->ShowNotices();
    };
    try
    {
        commit.emplace(host, files, style, strLockStem);
        const std::vector<std::string>& targets = commit->Targets();
        for (;;)
        {
            std::array<CStemCommit::CTargetState, 2> seen;
            std::array<bool, 2> toAsk = {};
            std::optional<GenerationResult> result;
            {
                CStemCommit::CTurn turn(*commit);
                // Planned again where a CMake file it read has changed since.
                if (files.m_cmake && !CMakePlanHolds(*files.m_cmake) &&
                    !PlanCMakeFiles(files, style, host))
                {
                    ShowNotices();
                    return GenerationResult::Refused;
                }
                for (std::size_t i = 0; i < 2; ++i)
                {
                    seen[i] = turn.LookAt(i);
                    toAsk[i] = seen[i].m_bExists && !(allowed && (*allowed)[i] == seen[i]);
                }
                // A host that answers at once shows a message at once too.
                const bool bAskNow = !host.WaitsForAnswers();
                if (bAskNow)
                    ShowNotices();
                if (bAskNow || (!toAsk[0] && !toAsk[1]))
                {
                    for (std::size_t i = 0; i < 2 && !result; ++i)
                        if (toAsk[i] && !AskReplace(targets[i], host))
                            result = GenerationResult::Declined;
                    if (!result)
                    {
                        Build();
                        // A target that appeared since is asked about now, or in the
                        // next turn when the question has to wait for the user.
                        switch (turn.Commit(files, {seen[0].m_bExists, seen[1].m_bExists},
                                            [&](const std::string& strPath)
                                            { return bAskNow && AskReplace(strPath, host); }))
                        {
                        case CStemCommit::Outcome::Written:
                            result = GenerationResult::Written;
                            if (files.m_cmake && files.m_cmake->Changes())
                                host.AlsoWrote(files.m_cmake->m_strShown);
                            break;
                        case CStemCommit::Outcome::NotReplaced:
                            if (bAskNow)
                                result = GenerationResult::Declined;
                            break;
                        case CStemCommit::Outcome::ListChanged:
                            host.ShowMessage(files.m_cmake->m_strShown + ":" +
                                             std::to_string(files.m_cmake->m_edit.m_nLine) +
                                             ": changed on disk during the run; it is not "
                                             "replaced.\nNothing was written.");
                            ShowNotices();
                            return GenerationResult::Refused;
                        }
                    }
                }
            }
            ShowNotices();
            if (result)
                return *result;
            for (std::size_t i = 0; i < 2; ++i)
                if (toAsk[i] && !AskReplace(targets[i], host))
                    return GenerationResult::Declined;
            allowed = seen;
            Build();
        }
    }
    catch (const std::bad_alloc&)
    {
        Tell(host, IDS_NO_MEMORY);
        return GenerationResult::Failed;
    }
    catch (...)
    {
        ShowNotices();
        return EndedBy(std::current_exception(), host);
    }
}
