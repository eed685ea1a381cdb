#include "CompileCommands.h"

#include "CacheFiles.h"
#include "support/CommonPrefix.h"
#include "support/JsonReader.h"
#include "support/JsonRecordStream.h"
#include "support/Path.h"
#include "support/UserFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <thread>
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
// A database is read in parts, by up to kMaxParts threads, where each part would have
// kPartBytes at least.
constexpr std::uint64_t kPartBytes = 2 * 1024 * 1024;
constexpr std::uint64_t kMaxParts = 4;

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

std::string BaseFolder(std::string_view strDirectory, const std::string& strBase)
{
    if (strDirectory.starts_with('/'))
        return CleanPath(strDirectory);
    const std::string strFrom = strBase.empty() ? CurrentDirectory() : strBase;
    return strDirectory.empty() ? strFrom : CleanPath(strDirectory, strFrom);
}

std::string StampOf(const struct stat& st)
{
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_dev) + " " +
           std::to_string(st.st_ino);
}

std::uint64_t SizeOfStamp(const std::string& strStamp)
{
    return std::strtoull(strStamp.c_str(), nullptr, 10);
}

// The database opened for reading: a file of this account or root, reached through
// no link of another account, never waiting on a FIFO put in its place.
int OpenDatabase(const std::string& strPath, std::string& strStamp)
{
    CUserFile file = OpenUserFile(strPath, {.m_bFollowLinks = true});
    if (!file.Ok())
        return -1;
    strStamp = StampOf(file.Status());
    return file.Release();
}

bool HasLineBreakOrTab(std::string_view str)
{
    return str.find_first_of("\n\t\r") != std::string_view::npos;
}

bool SameText(std::string_view strA, std::string_view strB)
{
    return strA.size() == strB.size() && CommonPrefixLength(strA, strB) == strA.size();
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

// A command of the database as either reader hands it out.
struct CCommandView
{
    std::string_view m_strDirectory;
    std::string_view m_strFile;
    std::string_view m_strCommand;
    std::span<const std::string_view> m_arguments;
    bool m_bArguments = false;
};

// The index of a database, made from its commands in turn.
class CIndexBuilder
{
public:
    explicit CIndexBuilder(CCompileDatabase& database)
        : m_database(database), m_strDatabaseFolder(DirectoryOf(database.m_strPath))
    {
    }

    void Add(const CCommandView& command, std::uint64_t nOffset);
    // The folders into the database, and its fault: strFault ("LINE: what") when it was
    // not read to its end.
    void Finish(const std::string& strFault);
    // How many folders of each kind it has seen, which kMaxFolders bounds.
    std::array<std::size_t, 3> Sizes() const
    {
        return {m_cleanFolders.size(), m_fileFolders.size(), m_seenIncludes.size()};
    }

private:
    std::string_view KeyOf(const std::string& strBase, std::string_view strPath, char cKind);
    void AddWords(const CCommandView& command, const std::string& strBase);

    CCompileDatabase& m_database;
    const std::string m_strDatabaseFolder;
    // What was made clean before, by the text it was made from (an absolute path needs
    // no folder to be taken from): a large database repeats its folders in nearly
    // every command.
    CTextMap<std::string> m_cleanFolders;
    CTextMap<std::string> m_fileFolders;
    CTextMap<std::uint64_t> m_firstOfFolder;
    CTextSet m_seenIncludes;
    CTextSet m_includePaths;
    bool m_bFull = false;
    std::vector<std::string_view> m_words;
    std::vector<std::string> m_ownWords;
    std::string m_strKey;
    // The directory of the command before, and its folder made clean.
    std::string m_strLastDirectory;
    const std::string* m_pLastBase = nullptr;
    std::string m_strPreviousFileFolder;
    const std::string* m_pPreviousBase = nullptr;
    // The command before, when it was plain, and where each of its options begins and
    // ends.
    bool m_bPreviousPlain = false;
    std::string m_strPreviousCommand;
    std::string m_strPreviousDirectory;
    std::vector<std::pair<std::size_t, std::size_t>> m_previousSpans;
};

std::string_view CIndexBuilder::KeyOf(const std::string& strBase, std::string_view strPath,
                                      char cKind)
{
    m_strKey.clear();
    if (!strPath.starts_with('/'))
    {
        m_strKey += strBase;
        m_strKey += '\0';
    }
    m_strKey += strPath;
    m_strKey += cKind;
    return m_strKey;
}

void CIndexBuilder::Add(const CCommandView& command, std::uint64_t nOffset)
{
    if (m_database.m_nFirstCommand == UINT64_MAX)
        m_database.m_nFirstCommand = nOffset;
    m_bFull = m_bFull || m_fileFolders.size() >= kMaxFolders ||
              m_seenIncludes.size() >= kMaxFolders || m_cleanFolders.size() >= kMaxFolders;
    if (m_bFull)
        return;
    // Most commands are run in the directory of the one before.
    if (!m_pLastBase || !SameText(command.m_strDirectory, m_strLastDirectory))
    {
        auto itBase = m_cleanFolders.find(command.m_strDirectory);
        if (itBase == m_cleanFolders.end())
            itBase = m_cleanFolders
                         .emplace(std::string(command.m_strDirectory),
                                  BaseFolder(command.m_strDirectory, m_strDatabaseFolder))
                         .first;
        m_pLastBase = &itBase->second;
        m_strLastDirectory = command.m_strDirectory;
    }
    const std::string& strBase = *m_pLastBase;

    // Most commands are of a file in the folder of the one before.
    const std::string_view strFileFolder = DirectoryOf(command.m_strFile);
    if (&strBase != m_pPreviousBase || !SameText(strFileFolder, m_strPreviousFileFolder))
    {
        auto itFolder = m_fileFolders.find(KeyOf(strBase, strFileFolder, 'f'));
        if (itFolder == m_fileFolders.end())
            itFolder = m_fileFolders
                           .emplace(m_strKey,
                                    std::string(DirectoryOf(CleanPath(command.m_strFile, strBase))))
                           .first;
        if (m_firstOfFolder.find(std::string_view(itFolder->second)) == m_firstOfFolder.end())
            m_firstOfFolder.emplace(itFolder->second, nOffset);
        m_strPreviousFileFolder = strFileFolder;
        m_pPreviousBase = &strBase;
    }
    AddWords(command, strBase);
}

// The include folders of the command's words.
void CIndexBuilder::AddWords(const CCommandView& command, const std::string& strBase)
{
    // A command line that repeats the one before it (the same folder, the same words up
    // to where they part, as a build's commands of one target do) has the options
    // before that place read already, and its plain start known: only the rest is read.
    std::size_t nResume = 0;
    const std::string_view strCommand = command.m_strCommand;
    bool bPlain = false;
    if (command.m_bArguments)
        m_words.assign(command.m_arguments.begin(), command.m_arguments.end());
    else
    {
        const bool bSameFolder =
            m_bPreviousPlain && SameText(command.m_strDirectory, m_strPreviousDirectory);
        const std::size_t nCommon =
            bSameFolder ? CommonPrefixLength(strCommand, m_strPreviousCommand) : 0;
        // The command is kept for the next one to be compared with: the part it has in
        // common is there already.
        const auto keep = [&]
        {
            m_strPreviousCommand.resize(nCommon);
            m_strPreviousCommand.append(strCommand.substr(nCommon));
            if (!bSameFolder)
                m_strPreviousDirectory = command.m_strDirectory;
        };
        // The options kept, and where the words after them begin: at the next option
        // where it begins in the common part, else after the last option kept (the
        // blanks after it may not be blanks here).
        std::size_t nKept = 0;
        while (nKept < m_previousSpans.size() && m_previousSpans[nKept].second < nCommon)
            ++nKept;
        if (nKept > 0)
            nResume = nKept < m_previousSpans.size() && m_previousSpans[nKept].first <= nCommon
                          ? m_previousSpans[nKept].first
                          : m_previousSpans[nKept - 1].second;
        // The common part is plain, as the command before was.
        const CPlainWordsLook look =
            LookAtPlainWords(strCommand.substr(std::min(nCommon, nResume)));
        if (look.m_bPlain)
        {
            bPlain = true;
            m_words.clear();
            if (nKept > 0)
                m_words.emplace_back(); // in the compiler's place
            m_previousSpans.resize(nKept);
            keep();
            // Nothing after that place that could name an include folder: its words
            // are not needed (the next command resumes where the options kept end).
            if (!look.m_bMayNameIncludeFolder)
            {
                m_bPreviousPlain = true;
                return;
            }
            SplitPlainCommand(strCommand.substr(nResume), m_words);
        }
        else
        {
            m_ownWords = ShellWords(strCommand);
            m_words.assign(m_ownWords.begin(), m_ownWords.end());
        }
    }
    if (!bPlain)
        m_previousSpans.clear();
    VisitDriverOptions(
        m_words,
        [&](const CDriverOptionView& option)
        {
            if (bPlain)
            {
                const std::string_view strFirst = option.m_strWord;
                const std::string_view strLast =
                    option.m_nValues > 0 ? option.m_values[option.m_nValues - 1] : option.m_strWord;
                m_previousSpans.emplace_back(
                    static_cast<std::size_t>(strFirst.data() - strCommand.data()),
                    static_cast<std::size_t>(strLast.data() + strLast.size() - strCommand.data()));
            }
            bool bSystem = false;
            if (!IncludeFolderOption(option, bSystem) ||
                m_seenIncludes.find(KeyOf(strBase, option.m_values[0], bSystem ? 's' : 'i')) !=
                    m_seenIncludes.end())
                return;
            m_seenIncludes.emplace(m_strKey);
            std::string strPath = CleanPath(option.m_values[0], strBase);
            if (!HasLineBreakOrTab(strPath) && m_includePaths.insert(strPath).second)
                m_database.m_includeFolders.push_back({std::move(strPath), bSystem});
        });
    m_bPreviousPlain = bPlain;
}

void CIndexBuilder::Finish(const std::string& strFault)
{
    if (!strFault.empty())
        m_database.m_strFault =
            m_database.m_strPath + ":" + strFault + ": the commands after it are not read";
    else if (m_bFull)
        m_database.m_strFault = m_database.m_strPath + ": more than " +
                                std::to_string(kMaxFolders) + " folders; those after are left out";
    for (auto& [strFolder, nOffset] : m_firstOfFolder)
        if (!HasLineBreakOrTab(strFolder))
            m_database.m_folders.emplace_back(strFolder, nOffset);
    std::sort(m_database.m_folders.begin(), m_database.m_folders.end());
}

// A record of the fast pass as a command: its last member of each name, as
// ReadCommand takes them.
CCommandView CommandOfRecord(std::span<const CJsonRecordStream::CMember> members)
{
    CCommandView command;
    for (const CJsonRecordStream::CMember& member : members)
        if (member.m_bArray)
        {
            if (member.m_strName == "arguments")
            {
                command.m_bArguments = true;
                command.m_arguments = member.m_values;
            }
        }
        else if (member.m_strName == "directory")
            command.m_strDirectory = member.m_strValue;
        else if (member.m_strName == "file")
            command.m_strFile = member.m_strValue;
        else if (member.m_strName == "command")
            command.m_strCommand = member.m_strValue;
    return command;
}

// The index of a large database made in parts, each by a thread of its own, the parts
// then put together as one pass would have made them: the include folders in the order
// they first come, the first command of each folder. False, with nothing made, where
// the parts do not fit together (a part that did not begin at a record, a text of
// another shape, more folders than the index keeps), for the database to be read in
// one pass.
bool IndexInParts(int fd, std::uint64_t nSize, CCompileDatabase& database)
{
    const unsigned nParts = static_cast<unsigned>(std::min<std::uint64_t>(
        {kMaxParts, std::max(1U, std::thread::hardware_concurrency()), nSize / kPartBytes}));
    if (nParts < 2)
        return false;
    std::vector<std::uint64_t> starts{0};
    for (unsigned n = 1; n < nParts; ++n)
    {
        const std::uint64_t nStart = CJsonRecordStream::RecordStartAfter(fd, nSize * n / nParts);
        if (nStart == UINT64_MAX || nStart <= starts.back())
            return false;
        starts.push_back(nStart);
    }
    starts.push_back(UINT64_MAX);
    struct CPart
    {
        CCompileDatabase m_database;
        std::array<std::size_t, 3> m_sizes{};
        bool m_bWhole = false;
    };
    std::vector<CPart> parts(nParts);
    const auto read = [&](unsigned n)
    {
        CPart& part = parts[n];
        try
        {
            part.m_database.m_strPath = database.m_strPath;
            CIndexBuilder builder(part.m_database);
            part.m_bWhole =
                CJsonRecordStream(fd, starts[n], starts[n + 1])
                    .ForEachRecord([&](std::uint64_t nOffset,
                                       std::span<const CJsonRecordStream::CMember> members)
                                   { builder.Add(CommandOfRecord(members), nOffset); }) ==
                CJsonRecordStream::Whole;
            builder.Finish({});
            part.m_sizes = builder.Sizes();
        }
        catch (const std::exception&)
        {
            part.m_bWhole = false;
        }
    };
    std::vector<std::thread> threads;
    try
    {
        for (unsigned n = 1; n < nParts; ++n)
            threads.emplace_back(read, n);
    }
    catch (const std::system_error&)
    {
        for (std::thread& thread : threads)
            thread.join();
        return false;
    }
    read(0);
    for (std::thread& thread : threads)
        thread.join();

    std::array<std::size_t, 3> sums{};
    for (const CPart& part : parts)
    {
        if (!part.m_bWhole)
            return false;
        for (std::size_t n = 0; n < sums.size(); ++n)
            sums[n] += part.m_sizes[n];
    }
    if (std::any_of(sums.begin(), sums.end(), [](std::size_t n) { return n >= kMaxFolders; }))
        return false;
    CTextSet paths;
    CTextMap<std::uint64_t> firstOfFolder;
    for (const CPart& part : parts)
    {
        if (database.m_nFirstCommand == UINT64_MAX)
            database.m_nFirstCommand = part.m_database.m_nFirstCommand;
        for (const CIncludeFolder& folder : part.m_database.m_includeFolders)
            if (paths.insert(folder.m_strPath).second)
                database.m_includeFolders.push_back(folder);
        for (const auto& [strFolder, nOffset] : part.m_database.m_folders)
            firstOfFolder.emplace(strFolder, nOffset);
    }
    for (auto& [strFolder, nOffset] : firstOfFolder)
        database.m_folders.emplace_back(strFolder, nOffset);
    std::sort(database.m_folders.begin(), database.m_folders.end());
    return true;
}

// The index streamed from the database open at fd, at its start, of nSize bytes. The
// fast pass takes the databases that build tools write; any other text is read again
// with CJsonReader, which also says where a text that is no JSON goes wrong.
void IndexDatabase(int fd, std::uint64_t nSize, CCompileDatabase& database)
{
    if (IndexInParts(fd, nSize, database))
        return;
    {
        CIndexBuilder builder(database);
        if (CJsonRecordStream(fd).ForEachRecord(
                [&](std::uint64_t nOffset, std::span<const CJsonRecordStream::CMember> members)
                { builder.Add(CommandOfRecord(members), nOffset); }) == CJsonRecordStream::Whole)
        {
            builder.Finish({});
            return;
        }
    }
    database.m_includeFolders.clear();
    database.m_folders.clear();
    database.m_nFirstCommand = UINT64_MAX;
    if (lseek(fd, 0, SEEK_SET) != 0)
    {
        database.m_strFault = database.m_strPath + ": not read";
        return;
    }
    CIndexBuilder builder(database);
    std::vector<std::string_view> arguments;
    CJsonReader reader(fd);
    std::string strFault;
    ForEachCommand(
        reader,
        [&](CRawCommand& command, std::uint64_t nOffset)
        {
            arguments.assign(command.m_arguments.begin(), command.m_arguments.end());
            builder.Add({command.m_strDirectory, command.m_strFile, command.m_strCommand, arguments,
                         command.m_bArguments},
                        nOffset);
        },
        strFault);
    builder.Finish(strFault);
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
        IndexDatabase(fd, SizeOfStamp(database.m_strStamp), database);
        // A database written over while it was read gives an index of no version of
        // it: that one is not kept.
        struct stat st;
        const bool bUnchanged = fstat(fd, &st) == 0 && StampOf(st) == database.m_strStamp;
        close(fd);
        if (bUnchanged && !strEntry.empty() && UsableCacheFolder(strCacheFolder))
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
