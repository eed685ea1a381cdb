#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A compiler command line as the clang driver reads it, and what of it a parse of a
// header may be given. The driver takes each option with the number of arguments it
// has, joined to it ("-DX") or in the words after it ("-D X", "-framework X"), so an
// argument is never read as an option of its own; "@file" response files are
// dropped, not read.

struct CDriverOption
{
    std::string m_strName;             // "-D", "-isystem", "-framework", "-c"; empty for an input
    std::vector<std::string> m_values; // its arguments, joined or separate
    bool operator==(const CDriverOption&) const = default;
};

// The options of args (the compiler first, which is left out), in order.
std::vector<CDriverOption> DriverOptions(const std::vector<std::string>& args);

// The same without copies, for a long database: each option in turn, its name and
// values pointing into words (an input has no name and one value).
struct CDriverOptionView
{
    std::string_view m_strWord; // the option's first word, as words has it
    std::string_view m_strName;
    std::string_view m_values[3];
    int m_nValues = 0;
};
void VisitDriverOptions(std::span<const std::string_view> words,
                        const std::function<void(const CDriverOptionView&)>& visit);
// True when option names an include folder (its one value); bSystem for -isystem and
// -idirafter.
bool IncludeFolderOption(const CDriverOptionView& option, bool& bSystem);
// One look at a command line's words strWords, for a long database: whether they are
// plain (as IsPlainCommand says), and if so whether a word of them, split at the
// spaces (see SplitPlainCommand), may be an option that IncludeFolderOption takes (one
// that begins with -I, -i or --i; false only where none can be).
struct CPlainWordsLook
{
    bool m_bPlain = false;
    bool m_bMayNameIncludeFolder = false;
};
CPlainWordsLook LookAtPlainWords(std::string_view strWords);

// What a parse may be given of args, each as one word that the driver cannot read in
// another way: include folders (-I -isystem -iquote -idirafter -F, made absolute from
// strDirectory), macros (-D -U of a macro's name), -std= of C++, -x c++, --target=,
// -m32/-m64 and the language options of kLanguageOptions; -include of a regular file
// below strProjectFolder or a system include folder, links resolved. Nothing else: no
// option that writes a file, loads code or names an output.
std::vector<std::string> ParseFlags(const std::vector<std::string>& args,
                                    const std::string& strDirectory,
                                    const std::string& strProjectFolder);

// The include folders that args names (-I -iquote -isystem -idirafter), made
// absolute from strDirectory; m_bSystem for -isystem and -idirafter.
struct CIncludeFolder
{
    std::string m_strPath;  // absolute, clean
    bool m_bSystem = false; // given with -isystem or -idirafter
    bool operator==(const CIncludeFolder&) const = default;
};
void AddIncludeFolders(const std::vector<std::string>& args, const std::string& strDirectory,
                       std::vector<CIncludeFolder>& folders);

// The folders whose headers are the system's, not a project's.
bool IsInSystemIncludeFolder(std::string_view strPath);

// The words of a shell command line, with its quotes and backslashes taken out.
std::vector<std::string> ShellWords(std::string_view strCommand);
// The same for a command line without quotes and backslashes, as views into it; false
// (words left empty) for another.
bool PlainShellWords(std::string_view strCommand, std::vector<std::string_view>& words);
// Whether strCommand has no quotes, backslashes, tabs or line breaks; and its words,
// split at its spaces, added to words.
bool IsPlainCommand(std::string_view strCommand);
void SplitPlainCommand(std::string_view strCommand, std::vector<std::string_view>& words);
