/*
 * Reduces a compiler command line to what a parse may be given: its include folders and a checked
 * list of flags. A command in one string is first cut into words, either by a quote-aware splitter
 * that owns its words or, when no quoting occurs, by a faster one that returns views into the
 * command. VisitDriverOptions then groups the words into options with their values by a table of
 * option forms, and the other option functions rest on it. Flags pass by being recognised and
 * having a valid value; whatever matches nothing is dropped without an error. The one shared state
 * is the index of the table, built on first use.
 */
#include "CompilerFlags.h"

#include "support/Path.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <span>
#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// How the driver takes an option's arguments.
enum class Takes
{
    Nothing,          // -c
    Joined,           // -std=c++17: the rest of the word
    Separate,         // -framework X: the next words
    JoinedOrSeparate, // -DX or -D X
    CommaJoined,      // -Wl,a,b
};

// One row of the table below: how an option is spelled and how many of the words after it belong
// to it.
struct COptionForm
{
    // Includes a trailing '=' or ',' where the value follows it, so that what is left of the word
    // after the name is the value. FormOf indexes by the second character, so a name needs at
    // least two.
    std::string_view m_strName;
    Takes m_nTakes;
    // The largest count in the table is 3 (-sectcreate and its like). VisitDriverOptions writes
    // that many entries into m_values without a check, so a larger count here needs room there.
    int m_nCount = 1; // words after it, for Separate
};

// The driver's options that take arguments, and the ones this program keeps. An
// option not named here is read as the driver reads an unknown one: a word of its
// own, whose arguments, if any, are then words that stand for nothing kept (each word
// kept is checked on its own).
constexpr COptionForm kForms[] = {
    // What a parse keeps.
    {"-I", Takes::JoinedOrSeparate},
    {"--include-directory=", Takes::Joined},
    {"--include-directory", Takes::Separate},
    {"-isystem", Takes::JoinedOrSeparate},
    {"-iquote", Takes::JoinedOrSeparate},
    {"-idirafter", Takes::JoinedOrSeparate},
    {"--include-directory-after=", Takes::Joined},
    {"--include-directory-after", Takes::Separate},
    {"-F", Takes::JoinedOrSeparate},
    {"-D", Takes::JoinedOrSeparate},
    {"--define-macro=", Takes::Joined},
    {"--define-macro", Takes::Separate},
    {"-U", Takes::JoinedOrSeparate},
    {"--undefine-macro=", Takes::Joined},
    {"--undefine-macro", Takes::Separate},
    {"-std=", Takes::Joined},
    {"--std=", Takes::Joined},
    {"--std", Takes::Separate},
    {"-x", Takes::JoinedOrSeparate},
    {"--language=", Takes::Joined},
    {"--language", Takes::Separate},
    {"--target=", Takes::Joined},
    {"-target", Takes::Separate},
    {"-include", Takes::JoinedOrSeparate},
    {"--include=", Takes::Joined},
    {"--include", Takes::Separate},
    // Options with arguments that a parse never gets, so that their arguments are
    // taken with them.
    {"-o", Takes::JoinedOrSeparate},
    {"--output=", Takes::Joined},
    {"--output", Takes::Separate},
    {"-MF", Takes::JoinedOrSeparate},
    {"-MT", Takes::JoinedOrSeparate},
    {"-MQ", Takes::JoinedOrSeparate},
    {"-MJ", Takes::JoinedOrSeparate},
    {"-A", Takes::JoinedOrSeparate},
    {"-B", Takes::JoinedOrSeparate},
    {"-L", Takes::JoinedOrSeparate},
    {"-l", Takes::JoinedOrSeparate},
    {"-T", Takes::JoinedOrSeparate},
    {"-u", Takes::JoinedOrSeparate},
    {"-e", Takes::JoinedOrSeparate},
    {"-G", Takes::JoinedOrSeparate},
    {"-imacros", Takes::JoinedOrSeparate},
    {"-iprefix", Takes::JoinedOrSeparate},
    {"-iwithprefix", Takes::JoinedOrSeparate},
    {"-iwithprefixbefore", Takes::JoinedOrSeparate},
    {"-iwithsysroot", Takes::JoinedOrSeparate},
    {"-isysroot", Takes::JoinedOrSeparate},
    {"-isystem-after", Takes::JoinedOrSeparate},
    {"-cxx-isystem", Takes::JoinedOrSeparate},
    {"-iframework", Takes::JoinedOrSeparate},
    {"-iframeworkwithsysroot", Takes::JoinedOrSeparate},
    {"-imultilib", Takes::Separate},
    {"-ivfsoverlay", Takes::JoinedOrSeparate},
    {"-include-pch", Takes::Separate},
    {"-working-directory", Takes::JoinedOrSeparate},
    {"-resource-dir", Takes::Separate},
    {"-gcc-toolchain", Takes::Separate},
    {"--sysroot", Takes::Separate},
    {"--config", Takes::Separate},
    {"--param", Takes::Separate},
    {"-Xclang", Takes::Separate},
    {"-mllvm", Takes::Separate},
    {"-Xlinker", Takes::Separate},
    {"-Xassembler", Takes::Separate},
    {"-Xpreprocessor", Takes::Separate},
    {"-Xanalyzer", Takes::Separate},
    {"-Xcuda-fatbinary", Takes::Separate},
    {"-Xcuda-ptxas", Takes::Separate},
    {"-Xflang", Takes::Separate},
    {"-Xoffload-linker", Takes::Separate},
    {"-Xopenmp-target", Takes::Separate},
    {"-Xarch_", Takes::Separate},
    {"-arch", Takes::Separate},
    {"-arch_only", Takes::Separate},
    {"-framework", Takes::Separate},
    {"-weak_framework", Takes::Separate},
    {"-lazy_framework", Takes::Separate},
    {"-reexport_framework", Takes::Separate},
    {"-install_name", Takes::Separate},
    {"-current_version", Takes::Separate},
    {"-compatibility_version", Takes::Separate},
    {"-dylib_file", Takes::Separate},
    {"-dylinker_install_name", Takes::Separate},
    {"-exported_symbols_list", Takes::Separate},
    {"-unexported_symbols_list", Takes::Separate},
    {"-filelist", Takes::Separate},
    {"-rpath", Takes::Separate},
    {"-seg1addr", Takes::Separate},
    {"-segs_read_only_addr", Takes::Separate},
    {"-segs_read_write_addr", Takes::Separate},
    {"-seg_addr_table", Takes::Separate},
    {"-seg_addr_table_filename", Takes::Separate},
    {"-segaddr", Takes::Separate, 2},
    {"-sectobjectsymbols", Takes::Separate, 2},
    {"-sectcreate", Takes::Separate, 3},
    {"-sectalign", Takes::Separate, 3},
    {"-segprot", Takes::Separate, 3},
    {"-sectorder", Takes::Separate, 3},
    {"-umbrella", Takes::Separate},
    {"-bundle_loader", Takes::Separate},
    {"-allowable_client", Takes::Separate},
    {"-client_name", Takes::Separate},
    {"-final_output", Takes::Separate},
    {"-image_base", Takes::Separate},
    {"-init", Takes::Separate},
    {"-multiply_defined", Takes::Separate},
    {"-read_only_relocs", Takes::Separate},
    {"-sub_library", Takes::Separate},
    {"-sub_umbrella", Takes::Separate},
    {"-lazy_library", Takes::Separate},
    {"-reexport_library", Takes::Separate},
    {"-weak_library", Takes::Separate},
    {"-weak_reference_mismatches", Takes::Separate},
    {"-z", Takes::Separate},
    {"-serialize-diagnostics", Takes::Separate},
    {"--serialize-diagnostics", Takes::Separate},
    {"-dependency-file", Takes::Separate},
    {"-dependency-dot", Takes::Separate},
    {"-module-dependency-dir", Takes::Separate},
    {"-header-include-file", Takes::Separate},
    {"-index-store-path", Takes::Separate},
    {"-Wl,", Takes::CommaJoined},
    {"-Wa,", Takes::CommaJoined},
    {"-Wp,", Takes::CommaJoined},
};

// The language options a parse keeps: they change what the code means, nothing else.
constexpr std::string_view kLanguageOptions[] = {
    "-fms-extensions",
    "-fno-ms-extensions",
    "-fms-compatibility",
    "-fno-ms-compatibility",
    "-fexceptions",
    "-fno-exceptions",
    "-fcxx-exceptions",
    "-fno-cxx-exceptions",
    "-frtti",
    "-fno-rtti",
    "-fchar8_t",
    "-fno-char8_t",
    "-fcoroutines",
    "-fcoroutines-ts",
    "-fno-coroutines-ts",
    "-fPIC",
    "-fpic",
    "-fPIE",
    "-fpie",
    "-fno-pic",
    "-fno-pie",
    "-fsigned-char",
    "-funsigned-char",
    "-fshort-wchar",
    "-fno-short-wchar",
    "-fgnu-keywords",
    "-fno-gnu-keywords",
    "-fdeclspec",
    "-fno-declspec",
    "-fno-operator-names",
    "-faligned-new",
    "-fno-aligned-new",
    "-fsized-deallocation",
    "-fno-sized-deallocation",
    "-fdelayed-template-parsing",
    "-fno-delayed-template-parsing",
    "-fopenmp",
    "-fblocks",
    "-fno-blocks",
};

// Written without a trailing slash, because IsBelowFolder expects the slash as the character after
// the folder's name.
constexpr std::string_view kSystemIncludeFolders[] = {
    "/usr/include",
    "/usr/local/include",
    "/usr/lib/gcc",
    "/usr/lib/llvm-14/lib/clang",
};

// -include takes a file of at most this size.
constexpr off_t kMaxIncludeBytes = 16 * 1024 * 1024;

// The form of the option that strWord begins, the longest that fits; null for none.
// The forms are looked for among those of the word's second character only: the
// index is made once.
const COptionForm* FormOf(std::string_view strWord)
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the index is only read afterwards, so no lock is needed.
    static const auto* pBuckets = []
    {
        // Never deleted: the index serves until the program ends, also for code that runs while
        // other statics are being destroyed.
        auto* pIndex = new std::vector<const COptionForm*>[128];
        for (const COptionForm& form : kForms)
            pIndex[static_cast<unsigned char>(form.m_strName[1]) & 0x7F].push_back(&form);
        return pIndex;
    }();
    // A lone "-" has no second character to look up, and a byte of 128 or more would index past
    // the 128 buckets.
    if (strWord.size() < 2 || strWord[0] != '-' || static_cast<unsigned char>(strWord[1]) >= 128)
        return nullptr;
    const COptionForm* pBest = nullptr;
    for (const COptionForm* pForm : pBuckets[static_cast<unsigned char>(strWord[1])])
    {
        // An option with separate arguments must be the whole word, so "--include-directory" does
        // not claim "--include-directory-after". "-Xarch_" is the exception: an architecture name
        // is attached to it, so it is matched as a prefix, as the joined forms are.
        const bool bFits = pForm->m_nTakes == Takes::Separate && pForm->m_strName != "-Xarch_"
                               ? strWord == pForm->m_strName
                               : strWord.starts_with(pForm->m_strName);
        // The longest name has to win because names overlap: the word "-include-pch" fits both
        // "-include" (8 characters) and "-include-pch" (12). Taking the shorter would read "-pch"
        // as a file to include.
        if (bFits && (!pBest || pForm->m_strName.size() > pBest->m_strName.size()))
            pBest = pForm;
    }
    return pBest;
}

bool HasControl(std::string_view str)
{
    // The cast matters where char is signed: the bytes of a UTF-8 path would be negative, count as
    // below 0x20, and have the path refused.
    return std::any_of(str.begin(), str.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A value that may follow an option in the word the parse gets: not empty, no line
// break or other control character (each flag is a line to the parse), and not the
// start of another option.
bool IsPlainValue(std::string_view str)
{
    // A leading '@' is refused too, since a word that starts with it stands for a response file.
    return !str.empty() && str.front() != '-' && str.front() != '@' && !HasControl(str);
}

bool IsIdentifierStart(char c)
{
    // Spelled out as ASCII ranges, so the answer does not depend on the locale. A macro name with
    // other letters is therefore not recognised.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// NAME, NAME=VALUE or NAME(PARAMS)=VALUE, as -D takes it; NAME alone for -U.
bool IsMacro(std::string_view str, bool bDefinition)
{
    // Control characters are looked for in the whole text, value included; apart from that, what
    // follows the '=' is not examined.
    if (str.empty() || !IsIdentifierStart(str.front()) || HasControl(str))
        return false;
    std::size_t i = 1;
    while (i < str.size() && IsIdentifierChar(str[i]))
        ++i;
    // The name reaches the end of the text, which is valid for a definition and for an
    // undefinition alike.
    if (i == str.size())
        return true;
    if (!bDefinition)
        return false;
    if (str[i] == '(')
    {
        // For "MAX(a,b)=x" the '(' is at 3 and the ')' at 7. Positions 4 to 6 are checked, then i
        // becomes 8, where the '=' must stand.
        const std::size_t nClose = str.find(')', i);
        if (nClose == std::string_view::npos)
            return false;
        // Dots are let through for variadic parameters ("..."). This checks the characters only,
        // not that the list is well formed.
        for (std::size_t n = i + 1; n < nClose; ++n)
            if (!IsIdentifierChar(str[n]) && str[n] != ',' && str[n] != ' ' && str[n] != '.')
                return false;
        i = nClose + 1;
        // "F(x)" without a value is accepted. The test also keeps str[i] below from reading past
        // the end.
        if (i == str.size())
            return true;
    }
    return str[i] == '=';
}

// The C++ standards clang 14 knows.
bool IsCppStandard(std::string_view str)
{
    if (str.starts_with("c++"))
        str.remove_prefix(3);
    else if (str.starts_with("gnu++"))
        str.remove_prefix(5);
    else
        return false;
    // What remains after the prefix must equal an entry entirely: "gnu++2a" leaves "2a" and
    // passes, while "c++23" leaves "23", which is not listed, and "c11" has already failed on its
    // prefix.
    for (std::string_view strYear :
         {"98", "03", "0x", "11", "1y", "14", "1z", "17", "2a", "20", "2b"})
        if (str == strYear)
            return true;
    return false;
}

bool IsTarget(std::string_view str)
{
    // Letters, digits, '_', '-' and '.' are enough for a triple such as "x86_64-pc-linux-gnu". A
    // leading dash is refused so that the value cannot be an option itself.
    return !str.empty() && str.front() != '-' &&
           std::all_of(str.begin(), str.end(),
                       [](char c) { return IsIdentifierChar(c) || c == '-' || c == '.'; });
}

// Compares text only, and a folder is not below itself. Requiring a '/' right after the folder's
// name keeps "/usr/includes/a.h" from counting as below "/usr/include".
bool IsBelowFolder(std::string_view strPath, std::string_view strFolder)
{
    // Without this test an empty folder would contain every absolute path, as the first character
    // of each is '/'. IncludableFile relies on it when the project's folder is not known.
    if (strFolder.empty())
        return false;
    // The root already ends in a slash, so the general test below would look for a second one and
    // fail on "/a".
    if (strFolder == "/")
        return true;
    return strPath.size() > strFolder.size() && strPath.starts_with(strFolder) &&
           strPath[strFolder.size()] == '/';
}

// The file an -include names, links resolved, when it is a regular file of a sane size
// below the project's folder or a system include folder; empty otherwise.
std::string IncludableFile(const std::string& strGiven, const std::string& strDirectory,
                           const std::string& strProjectFolder)
{
    const std::string strPath = CleanPath(strGiven, strDirectory);
    char szReal[PATH_MAX];
    // realpath also fails for a file that does not exist, so an -include of a missing file ends
    // here.
    if (realpath(strPath.c_str(), szReal) == nullptr)
        return {};
    const std::string strReal = szReal;
    char szProject[PATH_MAX];
    // The project's folder has its links resolved as well; otherwise a project reached through a
    // link would not match the resolved path of its own files. If it cannot be resolved it stays
    // empty, and only the system folders are left to match.
    const std::string strProject =
        !strProjectFolder.empty() && realpath(strProjectFolder.c_str(), szProject) != nullptr
            ? std::string(szProject)
            : std::string();
    if (!IsBelowFolder(strReal, strProject) && !IsInSystemIncludeFolder(strReal))
        return {};
    struct stat st;
    // The type test leaves out folders, devices and pipes; the size limit is inclusive.
    if (stat(strReal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxIncludeBytes)
        return {};
    // The resolved path is returned, not the given one, so the flag names the very path the tests
    // above were made on.
    return strReal;
}

} // namespace

// Works on the text of the path and resolves neither links nor "..", so a caller that needs the
// real location passes a resolved path, as IncludableFile does.
bool IsInSystemIncludeFolder(std::string_view strPath)
{
    return std::any_of(std::begin(kSystemIncludeFolders), std::end(kSystemIncludeFolders),
                       [&](std::string_view strFolder)
                       { return IsBelowFolder(strPath, strFolder); });
}

// Calls visit once for each option or plain word, in command order. For "g++ -I inc -c a.cpp" it
// gives -I with the value inc, then -c without values, then a.cpp as a value without a name. The
// views handed over point into the caller's words or the table, so a visitor that keeps them must
// copy the text or keep the words alive.
void VisitDriverOptions(std::span<const std::string_view> words,
                        const std::function<void(const CDriverOptionView&)>& visit)
{
    // Starts at 1 because the first word is the compiler. The index also moves inside the loop,
    // where an option takes words after it.
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        const std::string_view strWord = words[i];
        if (strWord.starts_with('@'))
            continue; // a response file: not read
        CDriverOptionView option;
        option.m_strWord = strWord;
        const COptionForm* pForm = FormOf(strWord);
        // No form fits: a word with a dash becomes a name without values, which is how
        // "-fexceptions" and "-m32" reach ParseFlags. Any other word, such as a source file,
        // becomes a value without a name.
        if (!pForm)
        {
            if (strWord.starts_with('-'))
                option.m_strName = strWord;
            else
                option.m_values[option.m_nValues++] = strWord;
            visit(option);
            continue;
        }
        option.m_strName = pForm->m_strName;
        const std::string_view strJoined = strWord.substr(pForm->m_strName.size());
        switch (pForm->m_nTakes)
        {
        case Takes::Joined:
        case Takes::CommaJoined:
            // Exactly one value is given even when nothing follows the name: "-std=" alone has one
            // empty value, which the later checks have to refuse.
            option.m_values[option.m_nValues++] = strJoined;
            break;
        case Takes::JoinedOrSeparate:
            // "-DX" gives X from the same word, and "-D X" takes the next word so that it is not
            // visited by itself. A "-D" that ends the command has no value.
            if (!strJoined.empty())
                option.m_values[option.m_nValues++] = strJoined;
            else if (i + 1 < words.size())
                option.m_values[option.m_nValues++] = words[++i];
            break;
        case Takes::Separate:
            // The whole word replaces the table's name, which makes a difference for "-Xarch_"
            // alone: the architecture attached to it stays in the name.
            option.m_strName = strWord;
            // Stops at the end of the command, so a cut-off option can have fewer values than its
            // form asks for; consumers check m_nValues.
            for (int n = 0; n < pForm->m_nCount && i + 1 < words.size(); ++n)
                option.m_values[option.m_nValues++] = words[++i];
            break;
        case Takes::Nothing:
            break;
        }
        visit(option);
    }
}

// Copies the names and values out of the views, so the result stays valid after args is gone.
std::vector<CDriverOption> DriverOptions(const std::vector<std::string>& args)
{
    const std::vector<std::string_view> words(args.begin(), args.end());
    std::vector<CDriverOption> options;
    VisitDriverOptions(words,
                       [&](const CDriverOptionView& option)
                       {
                           CDriverOption copy{std::string(option.m_strName), {}};
                           for (int n = 0; n < option.m_nValues; ++n)
                               copy.m_values.emplace_back(option.m_values[n]);
                           options.push_back(std::move(copy));
                       });
    return options;
}

// Decides whether an option names one usable include folder. bSystem is written in either case, so
// it has a meaning only when the result is true.
bool IncludeFolderOption(const CDriverOptionView& option, bool& bSystem)
{
    const std::string_view strName = option.m_strName;
    bSystem = strName == "-isystem" || strName == "-idirafter" ||
              strName.starts_with("--include-directory-after");
    // The count is tested before m_values[0] is read, so an option whose argument is missing is
    // refused. The prefix also covers the "-after" spellings, which were marked as system folders
    // above.
    return (bSystem || strName == "-I" || strName == "-iquote" ||
            strName.starts_with("--include-directory")) &&
           option.m_nValues == 1 && IsPlainValue(option.m_values[0]);
}

// Answers two questions in one pass: whether the command can be split at spaces alone, and whether
// it is worth looking for include folders in it. The second answer is a hint that may be wrongly
// true ("-imacros" sets it), but in a plain command it does not miss an option that
// IncludeFolderOption accepts.
CPlainWordsLook LookAtPlainWords(std::string_view strWords)
{
    CPlainWordsLook look;
    const auto isSpecial = [](char c)
    { return c == '\'' || c == '"' || c == '\\' || c == '\t' || c == '\n'; };
    const auto isCandidate = [strWords](std::size_t i)
    {
        // The view runs to the end of the command, not of the current block, so a prefix that
        // crosses a sixteen-byte boundary is still seen whole.
        const std::string_view strWord = strWords.substr(i);
        return strWord.starts_with("-I") || strWord.starts_with("-i") || strWord.starts_with("--i");
    };
    if (strWords.empty())
    {
        look.m_bPlain = true;
        return look;
    }
    if (isSpecial(strWords[0]))
        return look;
    // The first byte has no byte before it, so it is handled here. Both loops below start at 1 and
    // may then look one byte back.
    look.m_bMayNameIncludeFolder = strWords[0] == '-' && isCandidate(0);
    std::size_t i = 1;
#ifdef __SSE2__
    // Sixteen bytes at a time: the bytes that make a command line not plain, and the
    // places where a space is followed by a dash.
    const __m128i special[] = {_mm_set1_epi8('\''), _mm_set1_epi8('"'), _mm_set1_epi8('\\'),
                               _mm_set1_epi8('\t'), _mm_set1_epi8('\n')};
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i dash = _mm_set1_epi8('-');
    // Runs only while sixteen whole bytes are left, so the load stays inside the text; the plain
    // loop after it takes the rest.
    for (; i + 16 <= strWords.size(); i += 16)
    {
        const char* p = strWords.data() + i;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i found = _mm_setzero_si128();
        for (const __m128i& c : special)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, c));
        // A default result is returned instead of look, which also discards a hint already found.
        if (_mm_movemask_epi8(found) != 0)
            return {};
        // Once the hint is set, only the search for quoting characters has to go on.
        if (look.m_bMayNameIncludeFolder)
            continue;
        // The second load is the same block one byte earlier, so bit k is set when byte i+k is a
        // dash and the byte before it a space. In a command that starts "cc -Iinc", with i at 1,
        // the dash at position 3 sets bit 2.
        auto nMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(bytes, dash),
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), space))));
        // Clearing the lowest set bit moves on to the next dash. __builtin_ctz is undefined for
        // zero, which the loop's condition rules out.
        for (; nMask != 0 && !look.m_bMayNameIncludeFolder; nMask &= nMask - 1)
            look.m_bMayNameIncludeFolder =
                isCandidate(i + static_cast<std::size_t>(__builtin_ctz(nMask)));
    }
#endif
    // Takes the last bytes, fewer than sixteen, or the whole command where SSE2 is not available.
    for (; i < strWords.size(); ++i)
    {
        if (isSpecial(strWords[i]))
            return {};
        if (strWords[i] == '-' && strWords[i - 1] == ' ' && isCandidate(i))
            look.m_bMayNameIncludeFolder = true;
    }
    look.m_bPlain = true;
    return look;
}

// Adds to what folders already holds, so calling it for one command after another collects them
// without repeats, in order of first appearance.
void AddIncludeFolders(const std::vector<std::string>& args, const std::string& strDirectory,
                       std::vector<CIncludeFolder>& folders)
{
    const std::vector<std::string_view> words(args.begin(), args.end());
    VisitDriverOptions(
        words,
        [&](const CDriverOptionView& option)
        {
            bool bSystem = false;
            if (!IncludeFolderOption(option, bSystem))
                return;
            CIncludeFolder folder{CleanPath(option.m_values[0], strDirectory), bSystem};
            // Only the path is compared, so the first mention decides m_bSystem: after "-I inc", a
            // later "-isystem inc" changes nothing.
            if (std::none_of(folders.begin(), folders.end(),
                             [&](const CIncludeFolder& known)
                             { return known.m_strPath == folder.m_strPath; }))
                folders.push_back(std::move(folder));
        });
}

// Builds the flags from a list of what is allowed: an option that is unknown, lacks its value or
// has a value that fails its check is left out, and the others keep their order. Different
// spellings of an option come out as one, with the value joined on, so that each flag is a single
// word.
std::vector<std::string> ParseFlags(const std::vector<std::string>& args,
                                    const std::string& strDirectory,
                                    const std::string& strProjectFolder)
{
    std::vector<std::string> flags;
    const auto keep = [&flags](std::string strFlag)
    {
        // Checked on the finished flag because strDirectory can become part of it, and
        // IsPlainValue has seen only the option's own value.
        if (!HasControl(strFlag))
            flags.push_back(std::move(strFlag));
    };
    for (const CDriverOption& option : DriverOptions(args))
    {
        const std::string& strName = option.m_strName;
        if (option.m_values.empty())
        {
            // Compared as whole words, so "-O2", "-c" or a warning option is dropped here.
            if (strName == "-m32" || strName == "-m64" ||
                std::find(std::begin(kLanguageOptions), std::end(kLanguageOptions), strName) !=
                    std::end(kLanguageOptions))
                flags.push_back(strName);
            continue;
        }
        // Drops the options that took several words, such as -segprot. A source file does pass,
        // having one value, but its empty name matches none of the branches below.
        if (option.m_values.size() != 1)
            continue;
        const std::string& strValue = option.m_values[0];
        if (strName == "-I" || strName == "-isystem" || strName == "-iquote" ||
            strName == "-idirafter" || strName == "-F" ||
            strName.starts_with("--include-directory"))
        {
            if (!IsPlainValue(strValue))
                continue;
            // The long spellings are turned into their short forms; the "-after" ones become
            // -idirafter and not -I, which would move the folder forward in the search order.
            const std::string strFlag =
                strName == "--include-directory" || strName == "--include-directory=" ? "-I"
                : strName.starts_with("--include-directory-after")                    ? "-idirafter"
                                                                                      : strName;
            keep(strFlag + CleanPath(strValue, strDirectory));
        }
        else if (strName == "-D" || strName.starts_with("--define-macro"))
        {
            if (IsMacro(strValue, true))
                keep("-D" + strValue);
        }
        else if (strName == "-U" || strName.starts_with("--undefine-macro"))
        {
            if (IsMacro(strValue, false))
                keep("-U" + strValue);
        }
        else if (strName == "-std=" || strName.starts_with("--std"))
        {
            // A C standard such as "c11" is refused here, so that flag is left out while the rest
            // of the command is still used.
            if (IsCppStandard(strValue))
                keep("-std=" + strValue);
        }
        else if (strName == "-x" || strName.starts_with("--language"))
        {
            // Other languages, plain C among them, are not passed on.
            if (strValue == "c++" || strValue == "c++-header")
                keep("-x" + strValue);
        }
        else if (strName == "--target=" || strName == "-target")
        {
            if (IsTarget(strValue))
                keep("--target=" + strValue);
        }
        else if (strName == "-include" || strName.starts_with("--include="))
        {
            if (!IsPlainValue(strValue))
                continue;
            // A file that is missing, too large or outside the allowed folders costs only this
            // flag.
            if (const std::string strFile =
                    IncludableFile(strValue, strDirectory, strProjectFolder);
                !strFile.empty())
                keep("-include" + strFile);
        }
    }
    return flags;
}

// Splits a command with shell quoting but without expansion: '$' and '*' are ordinary characters.
// Quotes join their text to the word around them, so -DN='"a b"' gives the single word -DN="a b".
std::vector<std::string> ShellWords(std::string_view strCommand)
{
    std::vector<std::string> words;
    std::string strWord;
    // Kept apart from strWord being empty, so that a pair of quotes with nothing between them
    // still gives an empty word.
    bool bInWord = false;
    char cQuote = 0;
    for (std::size_t i = 0; i < strCommand.size(); ++i)
    {
        const char c = strCommand[i];
        if (cQuote)
        {
            // Inside single quotes a backslash is an ordinary character; inside double quotes it
            // is dropped and the next character is taken as it stands, even a closing quote.
            if (c == cQuote)
                cQuote = 0;
            else if (c == '\\' && cQuote == '"' && i + 1 < strCommand.size())
                strWord += strCommand[++i];
            else
                strWord += c;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (bInWord)
                words.push_back(std::move(strWord));
            // A moved-from string has an unspecified content, so it is cleared before the next
            // word is built in it.
            strWord.clear();
            bInWord = false;
            continue;
        }
        // Set before the quote test, as an opening quote begins a word although it adds no
        // character.
        bInWord = true;
        if (c == '\'' || c == '"')
            cQuote = c;
        else if (c == '\\' && i + 1 < strCommand.size())
            strWord += strCommand[++i];
        else
            strWord += c;
    }
    // The last word has no blank after it. A quote that is never closed also ends here, with
    // everything after it in that word and no error given.
    if (bInWord)
        words.push_back(std::move(strWord));
    return words;
}

// Tells whether splitting at spaces gives the same words as ShellWords: true when the command has
// none of the characters that function treats specially besides the space. An empty command is
// plain.
bool IsPlainCommand(std::string_view strCommand)
{
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i special[] = {_mm_set1_epi8('\''), _mm_set1_epi8('"'), _mm_set1_epi8('\\'),
                               _mm_set1_epi8('\t'), _mm_set1_epi8('\n')};
    // The load needs no alignment, but it does need sixteen readable bytes, which the condition
    // ensures.
    for (; i + 16 <= strCommand.size(); i += 16)
    {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(strCommand.data() + i));
        __m128i found = _mm_setzero_si128();
        for (const __m128i& c : special)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, c));
        if (_mm_movemask_epi8(found) != 0)
            return false;
    }
#endif
    for (; i < strCommand.size(); ++i)
    {
        const char c = strCommand[i];
        if (c == '\'' || c == '"' || c == '\\' || c == '\t' || c == '\n')
            return false;
    }
    return true;
}

// On false words is left empty, and the command needs ShellWords instead. On true the words are
// views into strCommand and last no longer than its text.
bool PlainShellWords(std::string_view strCommand, std::vector<std::string_view>& words)
{
    words.clear();
    if (!IsPlainCommand(strCommand))
        return false;
    SplitPlainCommand(strCommand, words);
    return true;
}

// Expects a plain command and does not check it. Words are appended without clearing the vector,
// which PlainShellWords does beforehand.
void SplitPlainCommand(std::string_view strCommand, std::vector<std::string_view>& words)
{
    for (std::size_t i = 0; i < strCommand.size();)
    {
        std::size_t nEnd = strCommand.find(' ', i);
        if (nEnd == std::string_view::npos)
            nEnd = strCommand.size();
        // Skips the empty piece between two spaces: in "cc  -c" the second search starts at 3 and
        // finds a space right there, so only "cc" and "-c" are added.
        if (nEnd > i)
            words.push_back(strCommand.substr(i, nEnd - i));
        // After the last word this is one past the size, which the loop's condition stops before
        // it is used.
        i = nEnd + 1;
    }
}
