/*
 * Turns a compile_commands.json into a project's include folders or into the flags for reading one
 * header. The two Project functions get the bytes from ReadProjectDatabase and hand them to
 * functions that work on text alone. Those go through ParseCompileCommands, which walks the JSON
 * with CJsonReader and splits a "command" string with ShellWords. The folder list then merges the
 * arguments of all commands, whereas the flags come from one chosen command. Malformed input is
 * not reported as an error: it yields a shorter or empty result.
 */
#include "CompileCommands.h"

#include "support/FileStart.h"
#include "support/Path.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kMaxDatabaseBytes = 64 * 1024 * 1024;

// A reader of just enough JSON for a compilation database: an array of objects whose
// values are strings or arrays of strings; anything else is skipped.
class CJsonReader
{
public:
    explicit CJsonReader(std::string_view str) : m_str(str) {}

    void SkipSpace()
    {
        while (m_n < m_str.size() && (m_str[m_n] == ' ' || m_str[m_n] == '\t' ||
                                      m_str[m_n] == '\n' || m_str[m_n] == '\r'))
            ++m_n;
    }
    // Consumes c when it is the next character after white space, and otherwise leaves it for
    // another try. A miss does not clear m_bOk, because callers also use Take to ask which of
    // several forms follows; where c is required, they must act on the false.
    bool Take(char c)
    {
        SkipSpace();
        if (m_n < m_str.size() && m_str[m_n] == c)
        {
            ++m_n;
            return true;
        }
        return false;
    }
    bool AtString()
    {
        SkipSpace();
        return m_n < m_str.size() && m_str[m_n] == '"';
    }
    bool Ok() const { return m_bOk; }

    // A string; the escapes of the commands' paths (\" \\ \/ \n \t \uXXXX below 0x80).
    std::string String()
    {
        std::string strOut;
        if (!Take('"'))
            return Fail();
        while (m_n < m_str.size() && m_str[m_n] != '"')
        {
            char c = m_str[m_n++];
            if (c == '\\' && m_n < m_str.size())
            {
                const char e = m_str[m_n++];
                switch (e)
                {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'b':
                case 'f':
                    c = ' ';
                    break;
                case 'u':
                {
                    const std::string strHex(m_str.substr(m_n, 4));
                    m_n += std::min<std::size_t>(4, m_str.size() - m_n);
                    const unsigned long nCode = std::strtoul(strHex.c_str(), nullptr, 16);
                    c = nCode < 0x80 ? static_cast<char>(nCode) : '?';
                    break;
                }
                default:
                    c = e;
                }
            }
            strOut += c;
        }
        // The loop also stops at the end of the text, so an unclosed string is found here.
        if (!Take('"'))
            return Fail();
        return strOut;
    }

    // Skips any value.
    void SkipValue()
    {
        SkipSpace();
        if (m_n >= m_str.size())
        {
            Fail();
            return;
        }
        const char c = m_str[m_n];
        if (c == '"')
        {
            String();
            return;
        }
        if (c == '[' || c == '{')
        {
            const char cClose = c == '[' ? ']' : '}';
            ++m_n;
            // An empty array or object must be taken before the loop, which expects at least one
            // value.
            if (Take(cClose))
                return;
            do
            {
                if (cClose == '}')
                {
                    // In an object each value follows a key and a colon; an array goes straight to
                    // the value. The nested value is skipped by recursion, whatever its type.
                    String();
                    if (!Take(':'))
                    {
                        Fail();
                        return;
                    }
                }
                SkipValue();
            } while (m_bOk && Take(','));
            if (!Take(cClose))
                Fail();
            return;
        }
        // A number, true, false or null runs to the next delimiter, which stays unread for the
        // enclosing array or object.
        while (m_n < m_str.size() && m_str[m_n] != ',' && m_str[m_n] != ']' && m_str[m_n] != '}')
            ++m_n;
    }

private:
    // Moving to the end of the text makes each later Take and AtString return false, so the loops
    // of the callers end by themselves after a failure. The empty string returned lets String pass
    // the result straight on.
    std::string Fail()
    {
        m_bOk = false;
        m_n = m_str.size();
        return {};
    }

    std::string_view m_str;
    std::size_t m_n = 0;
    bool m_bOk = true;
};

// The words of a shell command line, with its quotes and backslashes taken out.
std::vector<std::string> ShellWords(std::string_view strCommand)
{
    std::vector<std::string> words;
    std::string strWord;
    bool bInWord = false;
    // The quote character that is open, or 0 outside quotes. A backslash escapes the next
    // character outside quotes and within double quotes; within single quotes it is an ordinary
    // character.
    char cQuote = 0;
    for (std::size_t i = 0; i < strCommand.size(); ++i)
    {
        const char c = strCommand[i];
        if (cQuote)
        {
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
            // The moved-from string has an unspecified value, so it must be cleared before the
            // next word is built.
            strWord.clear();
            bInWord = false;
            continue;
        }
        // Set before the quote is looked at, so that '' counts as an empty word. For example,
        // -DX="a b" '' gives two words: -DX=a b and an empty one.
        bInWord = true;
        if (c == '\'' || c == '"')
            cQuote = c;
        else if (c == '\\' && i + 1 < strCommand.size())
            strWord += strCommand[++i];
        else
            strWord += c;
    }
    if (bInWord)
        words.push_back(std::move(strWord));
    return words;
}

// Appends to folders, which the caller carries from command to command, so the search for known
// paths below removes duplicates across the whole database.
void AddIncludes(const std::vector<std::string>& args, const std::string& strDirectory,
                 std::vector<CIncludeFolder>& folders)
{
    const struct
    {
        std::string_view m_strFlag;
        bool m_bSystem;
    } kFlags[] = {{"-I", false}, {"-iquote", false}, {"-isystem", true}, {"-idirafter", true}};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        for (const auto& flag : kFlags)
        {
            if (!args[i].starts_with(flag.m_strFlag))
                continue;
            std::string strFolder = args[i].substr(flag.m_strFlag.size());
            // Nothing after the flag means that the folder is the next argument, which is consumed
            // here. A flag that ends the list without a value adds no folder.
            if (strFolder.empty())
            {
                if (i + 1 >= args.size())
                    break;
                strFolder = args[++i];
            }
            // A relative folder needs an absolute base, so a missing or relative "directory" is
            // replaced by the current directory. With "/p/build" as directory, -Iinc becomes
            // /p/build/inc.
            const std::string strBase = strDirectory.empty() || strDirectory.front() != '/'
                                            ? CurrentDirectory()
                                            : strDirectory;
            CIncludeFolder folder{CleanPath(strFolder, strBase), flag.m_bSystem};
            // The first mention of a path decides m_bSystem: a folder seen with -I stays a
            // non-system one when a later command gives it with -isystem.
            if (std::none_of(folders.begin(), folders.end(),
                             [&](const CIncludeFolder& known)
                             { return known.m_strPath == folder.m_strPath; }))
                folders.push_back(std::move(folder));
            break;
        }
    }
}

// A file of this account or root, reached through no link of another account.
bool IsOwnRegularFile(const std::string& strPath)
{
    struct stat st;
    const uid_t nMe = geteuid();
    // lstat describes a link itself, so its owner can be checked before stat overwrites st with
    // the target's data. The last test then applies to the target, or to the file itself when
    // there was no link.
    if (lstat(strPath.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
    {
        if (st.st_uid != nMe && st.st_uid != 0)
            return false;
        if (stat(strPath.c_str(), &st) != 0)
            return false;
    }
    return S_ISREG(st.st_mode) && (st.st_uid == nMe || st.st_uid == 0);
}

} // namespace

// Commands are added only once their closing brace has been read. On a fault the function returns
// those completed so far and drops the one in progress.
std::vector<CCompileCommand> ParseCompileCommands(std::string_view strJson)
{
    std::vector<CCompileCommand> commands;
    CJsonReader json(strJson);
    if (!json.Take('[') || json.Take(']'))
        return commands;
    do
    {
        if (!json.Take('{'))
            return commands;
        CCompileCommand command;
        if (!json.Take('}'))
        {
            do
            {
                const std::string strKey = json.String();
                if (!json.Take(':'))
                    return commands;
                // The type is tested along with the key, so a known key with a value of another
                // type falls through to SkipValue and leaves its member unchanged.
                if (strKey == "directory" && json.AtString())
                    command.m_strDirectory = json.String();
                else if (strKey == "file" && json.AtString())
                    command.m_strFile = json.String();
                else if (strKey == "command" && json.AtString())
                    command.m_args = ShellWords(json.String());
                else if (strKey == "arguments" && json.Take('['))
                {
                    // Should an object have both "command" and "arguments", the one that comes
                    // later replaces the words of the other.
                    command.m_args.clear();
                    if (!json.Take(']'))
                    {
                        do
                        {
                            if (!json.AtString())
                                return commands;
                            command.m_args.push_back(json.String());
                        } while (json.Take(','));
                        if (!json.Take(']'))
                            return commands;
                    }
                }
                else
                    json.SkipValue();
                // A failure inside SkipValue or String would otherwise look like the end of the
                // object's members.
                if (!json.Ok())
                    return commands;
            } while (json.Take(','));
            if (!json.Take('}'))
                return commands;
        }
        commands.push_back(std::move(command));
    } while (json.Take(','));
    return commands;
}

std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson)
{
    std::vector<CIncludeFolder> folders;
    for (const CCompileCommand& command : ParseCompileCommands(strJson))
        AddIncludes(command.m_args, command.m_strDirectory, folders);
    return folders;
}

std::vector<std::string> CompileFlagsFor(std::string_view strJson, std::string_view strHeaderPath)
{
    const std::vector<CCompileCommand> commands = ParseCompileCommands(strJson);
    if (commands.empty())
        return {};
    // The command of a file beside the header, else the first.
    const std::string strFolder(DirectoryOf(CleanPath(strHeaderPath)));
    // The first command serves as the fallback. It is replaced by the first one whose file lies
    // directly in the header's folder; a file in a subfolder does not count.
    const CCompileCommand* pCommand = &commands.front();
    for (const CCompileCommand& command : commands)
    {
        const std::string strBase =
            command.m_strDirectory.starts_with('/') ? command.m_strDirectory : CurrentDirectory();
        if (DirectoryOf(CleanPath(command.m_strFile, strBase)) == strFolder)
        {
            pCommand = &command;
            break;
        }
    }

    // What says how the code is read: include folders (made absolute), macros, the
    // standard, the language and target options; not the compiler, the file, the
    // output, the dependency files or the warnings (an -Werror must not stop a parse).
    const std::string strBase =
        pCommand->m_strDirectory.starts_with('/') ? pCommand->m_strDirectory : CurrentDirectory();
    const std::vector<std::string>& args = pCommand->m_args;
    std::vector<std::string> flags;
    // Starts at 1 to pass over the compiler. Arguments that match no test below are dropped, and
    // so are their separate values when these match none either: "-o a.o" leaves nothing.
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& strArg = args[i];
        bool bFolder = false;
        for (std::string_view strFlag : {"-I", "-iquote", "-isystem", "-idirafter"})
            if (strArg.starts_with(strFlag))
            {
                std::string strPath = strArg.substr(strFlag.size());
                if (strPath.empty() && i + 1 < args.size())
                    strPath = args[++i];
                // Flag and folder are written as one word even if they came as two, so "-isystem
                // inc" in /p becomes -isystem/p/inc.
                flags.push_back(std::string(strFlag) + CleanPath(strPath, strBase));
                bFolder = true;
                break;
            }
        if (bFolder)
            continue;
        // Must come before the prefix tests, since a bare "-D" also matches starts_with("-D") and
        // its value in the next argument would then be lost. The pair stays two words, and a flag
        // without a value is dropped.
        if (strArg == "-D" || strArg == "-U" || strArg == "-include")
        {
            if (i + 1 < args.size())
            {
                flags.push_back(strArg);
                flags.push_back(args[++i]);
            }
        }
        else if (strArg.starts_with("-D") || strArg.starts_with("-U") ||
                 strArg.starts_with("-std=") || strArg.starts_with("--std=") ||
                 (strArg.starts_with("-f") && !strArg.starts_with("-fdiagnostics")) ||
                 strArg.starts_with("-m") || strArg.starts_with("--target=") ||
                 strArg.starts_with("--sysroot="))
            flags.push_back(strArg);
    }
    return flags;
}

namespace
{

// The bytes of the compilation database in strProjectFolder or in its build/ folder,
// the first that is a regular file of this account (or root) of at most 64 MiB;
// false when there is none.
bool ReadProjectDatabase(const std::string& strProjectFolder, std::string& strBytes)
{
    for (const char* szSub : {"/compile_commands.json", "/build/compile_commands.json"})
    {
        const std::string strPath = strProjectFolder + szSub;
        // One byte more than the limit is asked for, so that a file over 64 MiB gives a size above
        // kMaxDatabaseBytes and is rejected instead of being parsed in part. A rejected file does
        // not end the search: the one in build/ is still tried. On false, strBytes may hold bytes
        // of a rejected file.
        if (IsOwnRegularFile(strPath) &&
            ReadFileStart(strPath, kMaxDatabaseBytes + 1, strBytes) == 0 &&
            strBytes.size() <= kMaxDatabaseBytes)
            return true;
    }
    return false;
}

} // namespace

std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder)
{
    std::string strBytes;
    if (!ReadProjectDatabase(strProjectFolder, strBytes))
        return {};
    return ParseCompileCommandsIncludes(strBytes);
}

std::vector<std::string> ProjectCompileFlags(const std::string& strProjectFolder,
                                             std::string_view strHeaderPath)
{
    std::string strBytes;
    if (!ReadProjectDatabase(strProjectFolder, strBytes))
        return {};
    return CompileFlagsFor(strBytes, strHeaderPath);
}
