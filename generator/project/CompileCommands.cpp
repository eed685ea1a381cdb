#include "CompileCommands.h"

#include "CacheFiles.h"
#include "support/JsonReader.h"
#include "support/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace
{

constexpr std::string_view kIndexMagic = "halvern-compile-database-1";
// An index larger than this is no index of ours.
constexpr std::size_t kMaxIndexBytes = 256 * 1024 * 1024;
// A database may name this many include folders and folders of files; more, which no
// build has, are left out, so that the memory of the index stays small.
constexpr std::size_t kMaxFolders = 100000;

// A command as the database has it; "command" is split into words later, only where
// it is needed.
struct CRawCommand
{
    std::string m_strDirectory;
    std::string m_strFile;
    std::string m_strCommand;
    std::vector<std::string> m_arguments;
    bool m_bArguments = false;
};

// Reads the value whose first token is nFirst to its end; false on a fault.
bool SkipRest(CJsonReader& reader, CJsonReader::Token nFirst)
{
    if (nFirst != CJsonReader::BeginArray && nFirst != CJsonReader::BeginObject)
        return nFirst != CJsonReader::Fault && nFirst != CJsonReader::End;
    const std::size_t nDepth = reader.Depth() - 1;
    while (reader.Depth() > nDepth)
        if (const CJsonReader::Token nToken = reader.Next();
            nToken == CJsonReader::Fault || nToken == CJsonReader::End)
            return false;
    return true;
}

// One element of the database, whose first token is nFirst: a command when it is an
// object (its other members and elements of other kinds are passed over).
bool ReadCommand(CJsonReader& reader, CJsonReader::Token nFirst, CRawCommand& command,
                 bool& bCommand)
{
    bCommand = nFirst == CJsonReader::BeginObject;
    if (!bCommand)
        return SkipRest(reader, nFirst);
    CJsonReader::Token nToken;
    while ((nToken = reader.Next()) == CJsonReader::Name)
    {
        const std::string_view strName = reader.Text();
        std::string* pTarget = strName == "directory" ? &command.m_strDirectory
                               : strName == "file"    ? &command.m_strFile
                               : strName == "command" ? &command.m_strCommand
                                                      : nullptr;
        const bool bArguments = strName == "arguments";
        nToken = reader.Next();
        if (pTarget && nToken == CJsonReader::String)
            *pTarget = reader.Text();
        else if (bArguments && nToken == CJsonReader::BeginArray)
        {
            command.m_bArguments = true;
            command.m_arguments.clear();
            while ((nToken = reader.Next()) != CJsonReader::EndArray)
            {
                if (nToken == CJsonReader::String)
                    command.m_arguments.emplace_back(reader.Text());
                else if (!SkipRest(reader, nToken))
                    return false;
            }
        }
        else if (!SkipRest(reader, nToken))
            return false;
    }
    return nToken == CJsonReader::EndObject;
}

// Each element of the database in turn, with its offset; false, with strFault as
// "LINE: what", when the text is not a database to its end.
bool ForEachCommand(CJsonReader& reader,
                    const std::function<void(CRawCommand&, std::uint64_t)>& visit,
                    std::string& strFault)
{
    const auto fault = [&](std::string_view strWhat)
    {
        strFault = std::to_string(reader.Line()) + ": " +
                   (reader.FaultText().empty() ? std::string(strWhat) : reader.FaultText());
        return false;
    };
    if (reader.Next() != CJsonReader::BeginArray)
        return fault("not a compilation database (an array of commands)");
    CRawCommand command; // one for all, so that its strings keep their room
    for (CJsonReader::Token nToken; (nToken = reader.Next()) != CJsonReader::EndArray;)
    {
        const std::uint64_t nOffset = reader.Offset();
        command.m_strDirectory.clear();
        command.m_strFile.clear();
        command.m_strCommand.clear();
        command.m_arguments.clear();
        command.m_bArguments = false;
        bool bCommand = false;
        if (!ReadCommand(reader, nToken, command, bCommand))
            return fault("not JSON");
        if (bCommand)
            visit(command, nOffset);
    }
    if (reader.Next() != CJsonReader::End)
        return fault("not JSON");
    return true;
}

std::vector<std::string> ArgumentsOf(const CRawCommand& command)
{
    return command.m_bArguments ? command.m_arguments : ShellWords(command.m_strCommand);
}

std::string BaseFolder(const std::string& strDirectory, const std::string& strBase)
{
    if (strDirectory.starts_with('/'))
        return CleanPath(strDirectory);
    const std::string strFrom = strBase.empty() ? CurrentDirectory() : strBase;
    return strDirectory.empty() ? strFrom : CleanPath(strDirectory, strFrom);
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

std::string StampOf(const struct stat& st)
{
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_dev) + " " +
           std::to_string(st.st_ino);
}

// The database opened for reading, without waiting on a FIFO put in its place.
int OpenDatabase(const std::string& strPath, std::string& strStamp)
{
    if (!IsOwnRegularFile(strPath))
        return -1;
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    strStamp = StampOf(st);
    return fd;
}

bool HasLineBreakOrTab(std::string_view str)
{
    return str.find_first_of("\n\t\r") != std::string_view::npos;
}

// How many bytes two texts begin with alike.
std::size_t CommonPrefix(std::string_view strA, std::string_view strB)
{
    const std::size_t nMax = std::min(strA.size(), strB.size());
    std::size_t n = 0;
    while (n + 8 <= nMax && std::memcmp(strA.data() + n, strB.data() + n, 8) == 0)
        n += 8;
    while (n < nMax && strA[n] == strB[n])
        ++n;
    return n;
}

// A hash of strings that finds them by a view too, without a copy.
struct CTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view str) const
    {
        return std::hash<std::string_view>{}(str);
    }
};
using CTextSet = std::unordered_set<std::string, CTextHash, std::equal_to<>>;
template <class T> using CTextMap = std::unordered_map<std::string, T, CTextHash, std::equal_to<>>;

// The index streamed from the database open at fd.
void IndexDatabase(int fd, CCompileDatabase& database)
{
    const std::string strDatabaseFolder(DirectoryOf(database.m_strPath));
    // What was made clean before, by the text it was made from (an absolute path needs
    // no folder to be taken from): a large database repeats its folders in nearly
    // every command.
    CTextMap<std::string> cleanFolders;
    CTextMap<std::string> fileFolders;
    CTextMap<std::uint64_t> firstOfFolder;
    CTextSet seenIncludes;
    CTextSet includePaths;
    std::vector<std::string_view> words;
    std::vector<std::string> ownWords;
    std::string strKey;
    std::string strPreviousFileFolder;
    const std::string* pPreviousBase = nullptr;
    // The command before, and where each of its options begins and ends.
    bool bPreviousPlain = false;
    std::string strPreviousCommand;
    std::string strPreviousDirectory;
    std::vector<std::pair<std::size_t, std::size_t>> previousSpans;
    const auto keyOf = [&strKey](const std::string& strBase, std::string_view strPath,
                                 char cKind) -> std::string_view
    {
        strKey.clear();
        if (!strPath.starts_with('/'))
        {
            strKey += strBase;
            strKey += '\0';
        }
        strKey += strPath;
        strKey += cKind;
        return strKey;
    };

    bool bFull = false;
    CJsonReader reader(fd);
    std::string strFault;
    const bool bWhole = ForEachCommand(
        reader,
        [&](CRawCommand& command, std::uint64_t nOffset)
        {
            if (database.m_nFirstCommand == UINT64_MAX)
                database.m_nFirstCommand = nOffset;
            bFull = bFull || fileFolders.size() >= kMaxFolders ||
                    seenIncludes.size() >= kMaxFolders || cleanFolders.size() >= kMaxFolders;
            if (bFull)
                return;
            auto itBase = cleanFolders.find(std::string_view(command.m_strDirectory));
            if (itBase == cleanFolders.end())
                itBase = cleanFolders
                             .emplace(command.m_strDirectory,
                                      BaseFolder(command.m_strDirectory, strDatabaseFolder))
                             .first;
            const std::string& strBase = itBase->second;

            // Most commands are of a file in the folder of the one before.
            const std::string_view strFileFolder = DirectoryOf(command.m_strFile);
            if (strFileFolder != strPreviousFileFolder || &strBase != pPreviousBase)
            {
                auto itFolder = fileFolders.find(keyOf(strBase, strFileFolder, 'f'));
                if (itFolder == fileFolders.end())
                    itFolder = fileFolders
                                   .emplace(strKey, std::string(DirectoryOf(
                                                        CleanPath(command.m_strFile, strBase))))
                                   .first;
                if (firstOfFolder.find(std::string_view(itFolder->second)) == firstOfFolder.end())
                    firstOfFolder.emplace(itFolder->second, nOffset);
                strPreviousFileFolder = strFileFolder;
                pPreviousBase = &strBase;
            }

            // A command line that repeats the one before it (the same folder, the same
            // words up to where they part, as a build's commands of one target do) has
            // the options before that place read already: only the rest is read.
            std::size_t nResume = 0;
            const std::string_view strCommand = command.m_strCommand;
            bool bPlain = false;
            if (command.m_bArguments)
                words.assign(command.m_arguments.begin(), command.m_arguments.end());
            else if (IsPlainCommand(strCommand))
            {
                bPlain = true;
                std::size_t nKept = 0;
                if (bPreviousPlain && command.m_strDirectory == strPreviousDirectory)
                {
                    const std::size_t nCommon = CommonPrefix(strCommand, strPreviousCommand);
                    while (nKept < previousSpans.size() && previousSpans[nKept].second < nCommon)
                        ++nKept;
                }
                words.clear();
                if (nKept > 0)
                {
                    nResume = nKept < previousSpans.size() ? previousSpans[nKept].first
                                                           : previousSpans[nKept - 1].second;
                    words.emplace_back(); // in the compiler's place
                }
                previousSpans.resize(nKept);
                SplitPlainCommand(strCommand.substr(nResume), words);
            }
            else
            {
                ownWords = ShellWords(command.m_strCommand);
                words.assign(ownWords.begin(), ownWords.end());
            }
            if (!bPlain)
                previousSpans.clear();
            VisitDriverOptions(
                words,
                [&](const CDriverOptionView& option)
                {
                    if (bPlain)
                    {
                        const std::string_view strFirst = option.m_strWord;
                        const std::string_view strLast = option.m_nValues > 0
                                                             ? option.m_values[option.m_nValues - 1]
                                                             : option.m_strWord;
                        previousSpans.emplace_back(
                            static_cast<std::size_t>(strFirst.data() - strCommand.data()),
                            static_cast<std::size_t>(strLast.data() + strLast.size() -
                                                     strCommand.data()));
                    }
                    bool bSystem = false;
                    if (!IncludeFolderOption(option, bSystem) ||
                        seenIncludes.find(keyOf(strBase, option.m_values[0],
                                                bSystem ? 's' : 'i')) != seenIncludes.end())
                        return;
                    seenIncludes.emplace(strKey);
                    std::string strPath = CleanPath(option.m_values[0], strBase);
                    if (!HasLineBreakOrTab(strPath) && includePaths.insert(strPath).second)
                        database.m_includeFolders.push_back({std::move(strPath), bSystem});
                });
            bPreviousPlain = bPlain;
            if (bPlain)
            {
                strPreviousCommand = command.m_strCommand;
                strPreviousDirectory = command.m_strDirectory;
            }
        },
        strFault);
    if (!bWhole)
        database.m_strFault =
            database.m_strPath + ":" + strFault + ": the commands after it are not read";
    else if (bFull)
        database.m_strFault = database.m_strPath + ": more than " + std::to_string(kMaxFolders) +
                              " folders; those after are left out";
    for (auto& [strFolder, nOffset] : firstOfFolder)
        if (!HasLineBreakOrTab(strFolder))
            database.m_folders.emplace_back(strFolder, nOffset);
    std::sort(database.m_folders.begin(), database.m_folders.end());
}

std::string IndexText(const CCompileDatabase& database)
{
    std::string strText(kIndexMagic);
    strText += "\npath\t" + database.m_strPath + "\nstamp\t" + database.m_strStamp + "\n";
    if (!database.m_strFault.empty() && !HasLineBreakOrTab(database.m_strFault))
        strText += "fault\t" + database.m_strFault + "\n";
    if (database.m_nFirstCommand != UINT64_MAX)
        strText += "first\t" + std::to_string(database.m_nFirstCommand) + "\n";
    for (const CIncludeFolder& folder : database.m_includeFolders)
        strText +=
            std::string("I\t") + (folder.m_bSystem ? "1\t" : "0\t") + folder.m_strPath + "\n";
    for (const auto& [strFolder, nOffset] : database.m_folders)
        strText += "F\t" + std::to_string(nOffset) + "\t" + strFolder + "\n";
    strText += "end\n";
    return strText;
}

bool ParseOffset(std::string_view str, std::uint64_t& n)
{
    if (str.empty() || str.size() > 19)
        return false;
    n = 0;
    for (char c : str)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// The index kept in strText when it is the one of the database as it is now.
bool ReadIndexText(std::string_view strText, CCompileDatabase& database)
{
    CCompileDatabase read;
    read.m_strPath = database.m_strPath;
    read.m_strStamp = database.m_strStamp;
    const std::string strHead = std::string(kIndexMagic) + "\npath\t" + database.m_strPath +
                                "\nstamp\t" + database.m_strStamp + "\n";
    if (!strText.starts_with(strHead) || !strText.ends_with("\nend\n"))
        return false;
    strText.remove_prefix(strHead.size());
    strText.remove_suffix(4);
    while (!strText.empty())
    {
        const std::size_t nEnd = strText.find('\n');
        const std::string_view strLine = strText.substr(0, nEnd);
        strText.remove_prefix(nEnd + 1);
        const std::size_t nTab = strLine.find('\t');
        if (nTab == std::string_view::npos)
            return false;
        const std::string_view strKind = strLine.substr(0, nTab);
        const std::string_view strRest = strLine.substr(nTab + 1);
        if (strKind == "fault")
            read.m_strFault = strRest;
        else if (strKind == "first")
        {
            if (!ParseOffset(strRest, read.m_nFirstCommand))
                return false;
        }
        else if (strKind == "I" && strRest.size() > 2 && (strRest[0] == '0' || strRest[0] == '1') &&
                 strRest[1] == '\t')
            read.m_includeFolders.push_back({std::string(strRest.substr(2)), strRest[0] == '1'});
        else if (strKind == "F")
        {
            const std::size_t nSecond = strRest.find('\t');
            std::uint64_t nOffset = 0;
            if (nSecond == std::string_view::npos ||
                !ParseOffset(strRest.substr(0, nSecond), nOffset))
                return false;
            read.m_folders.emplace_back(std::string(strRest.substr(nSecond + 1)), nOffset);
        }
        else
            return false;
    }
    database = std::move(read);
    return true;
}

} // namespace

std::vector<CCompileCommand> ParseCompileCommands(std::string_view strJson, std::string* pstrFault,
                                                  const std::string& strBase)
{
    std::vector<CCompileCommand> commands;
    CJsonReader reader(strJson);
    std::string strFault;
    if (!ForEachCommand(
            reader,
            [&](CRawCommand& command, std::uint64_t)
            {
                commands.push_back({BaseFolder(command.m_strDirectory, strBase),
                                    std::move(command.m_strFile), ArgumentsOf(command)});
            },
            strFault) &&
        pstrFault)
        *pstrFault = strFault;
    return commands;
}

std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson)
{
    std::vector<CIncludeFolder> folders;
    for (const CCompileCommand& command : ParseCompileCommands(strJson))
        AddIncludeFolders(command.m_args, command.m_strDirectory, folders);
    return folders;
}

CCompileDatabase ReadProjectDatabase(const std::string& strProjectFolder,
                                     const std::string& strCacheFolder)
{
    CCompileDatabase database;
    for (const char* szSub : {"/compile_commands.json", "/build/compile_commands.json"})
    {
        const std::string strPath = CleanPath(strProjectFolder + szSub);
        const int fd = OpenDatabase(strPath, database.m_strStamp);
        if (fd < 0)
            continue;
        database.m_strPath = strPath;
        const std::string strEntry =
            strCacheFolder.empty()
                ? std::string()
                : strCacheFolder + "/" + CacheEntryName("compile-database-", strPath);
        std::string strText;
        if (!strEntry.empty() && UsableCacheFolder(strCacheFolder) &&
            ReadCacheEntry(strEntry, kMaxIndexBytes, strText) && ReadIndexText(strText, database))
        {
            close(fd);
            return database;
        }
        IndexDatabase(fd, database);
        close(fd);
        if (!strEntry.empty() && UsableCacheFolder(strCacheFolder))
            WriteCacheEntry(strEntry, IndexText(database));
        return database;
    }
    return database;
}

std::vector<std::string> DatabaseFlagsFor(const CCompileDatabase& database,
                                          std::string_view strHeaderPath,
                                          const std::string& strProjectFolder)
{
    if (database.m_strPath.empty() || database.m_nFirstCommand == UINT64_MAX)
        return {};
    // The command of a file beside the header, else the first.
    const std::string strFolder(DirectoryOf(CleanPath(strHeaderPath)));
    std::uint64_t nOffset = database.m_nFirstCommand;
    const auto it = std::lower_bound(database.m_folders.begin(), database.m_folders.end(),
                                     std::make_pair(strFolder, std::uint64_t(0)));
    if (it != database.m_folders.end() && it->first == strFolder)
        nOffset = it->second;

    std::string strStamp;
    const int fd = OpenDatabase(database.m_strPath, strStamp);
    if (fd < 0)
        return {};
    CRawCommand command;
    bool bCommand = false;
    bool bRead = false;
    if (strStamp == database.m_strStamp &&
        lseek(fd, static_cast<off_t>(nOffset), SEEK_SET) == static_cast<off_t>(nOffset))
    {
        CJsonReader reader(fd);
        bRead = ReadCommand(reader, reader.Next(), command, bCommand) && bCommand;
    }
    close(fd);
    if (!bRead)
        return {};
    return ParseFlags(
        ArgumentsOf(command),
        BaseFolder(command.m_strDirectory, std::string(DirectoryOf(database.m_strPath))),
        strProjectFolder);
}

std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder,
                                                  const std::string& strCacheFolder)
{
    return ReadProjectDatabase(strProjectFolder, strCacheFolder).m_includeFolders;
}

std::vector<std::string> ProjectCompileFlags(const std::string& strProjectFolder,
                                             std::string_view strHeaderPath,
                                             const std::string& strCacheFolder)
{
    return DatabaseFlagsFor(ReadProjectDatabase(strProjectFolder, strCacheFolder), strHeaderPath,
                            strProjectFolder);
}
