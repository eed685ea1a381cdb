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
            if (Take(cClose))
                return;
            do
            {
                if (cClose == '}')
                {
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
        while (m_n < m_str.size() && m_str[m_n] != ',' && m_str[m_n] != ']' && m_str[m_n] != '}')
            ++m_n;
    }

private:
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
            strWord.clear();
            bInWord = false;
            continue;
        }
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
            if (strFolder.empty())
            {
                if (i + 1 >= args.size())
                    break;
                strFolder = args[++i];
            }
            const std::string strBase = strDirectory.empty() || strDirectory.front() != '/'
                                            ? CurrentDirectory()
                                            : strDirectory;
            CIncludeFolder folder{CleanPath(strFolder, strBase), flag.m_bSystem};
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

std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson)
{
    std::vector<CIncludeFolder> folders;
    CJsonReader json(strJson);
    if (!json.Take('['))
        return folders;
    if (json.Take(']'))
        return folders;
    do
    {
        if (!json.Take('{'))
            return folders;
        std::string strDirectory;
        std::vector<std::string> args;
        if (!json.Take('}'))
        {
            do
            {
                const std::string strKey = json.String();
                if (!json.Take(':'))
                    return folders;
                if (strKey == "directory" && json.AtString())
                    strDirectory = json.String();
                else if (strKey == "command" && json.AtString())
                    args = ShellWords(json.String());
                else if (strKey == "arguments" && json.Take('['))
                {
                    args.clear();
                    if (!json.Take(']'))
                    {
                        do
                        {
                            if (!json.AtString())
                                return folders;
                            args.push_back(json.String());
                        } while (json.Take(','));
                        if (!json.Take(']'))
                            return folders;
                    }
                }
                else
                    json.SkipValue();
                if (!json.Ok())
                    return folders;
            } while (json.Take(','));
            if (!json.Take('}'))
                return folders;
        }
        AddIncludes(args, strDirectory, folders);
    } while (json.Take(','));
    return folders;
}

std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder)
{
    for (const char* szSub : {"/compile_commands.json", "/build/compile_commands.json"})
    {
        const std::string strPath = strProjectFolder + szSub;
        std::string strBytes;
        if (!IsOwnRegularFile(strPath) ||
            ReadFileStart(strPath, kMaxDatabaseBytes + 1, strBytes) != 0 ||
            strBytes.size() > kMaxDatabaseBytes)
            continue;
        return ParseCompileCommandsIncludes(strBytes);
    }
    return {};
}
