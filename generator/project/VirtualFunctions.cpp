/*
 * Carries a query to a child process and brings the virtual functions it finds back as text.
 * FindVirtualFunctions runs the parse in a copy of this process, while a program that starts
 * itself anew sends SerializeQuery's text to RunVirtualsChild. Both children answer with
 * SerializeVirtuals on standard output, and DeserializeVirtuals reads that answer. The two ends
 * share nothing but this text, so each writer and its reader must agree on the order of the
 * fields.
 */
#include "VirtualFunctions.h"

#include "LibClang.h"
#include "support/ChildProcess.h"
#include "support/Sandbox.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

// The third form has what the first lacked: the flag of "...", pointers to functions
// and arrays spelled as declarators, the incomplete classes, default arguments, classes
// taken by value and the base's special members. A cache of an older form is parsed
// again.
constexpr std::string_view kSerialMagic = "halvern-virtuals-3";

// The fields of a serialised function, in order; the parameters follow in fives
// (type, spelling, name, default argument, whether a class taken by value).
enum Field
{
    // These are positions after the line's "F" tag is gone, and SerializeVirtuals must write in
    // the same order. FieldCount is 11, which is also where the first parameter starts.
    Access,
    Pure,
    Const,
    RefQualifier,
    Noexcept,
    Variadic,
    IncompleteTypes,
    Name,
    ResultType,
    ResultSpelling,
    Class,
    FieldCount,
};

} // namespace

// One record a line: the magic, an "E" line for an error, an "S" line for the base's facts, an "F"
// line for each function, then "end", by which the reader knows the text is whole.
std::string SerializeVirtuals(const CVirtualsResult& result)
{
    std::string strText(kSerialMagic);
    strText += "\n";
    if (!result.m_strError.empty())
    {
        // A tab ends a field and a newline ends a record, so either one inside the message would
        // break the line apart.
        std::string strError = result.m_strError;
        for (char& c : strError)
            if (c == '\n' || c == '\t')
                c = ' ';
        strText += "E\t" + strError + "\n";
    }
    // Without this line the reader leaves the facts at their defaults.
    if (const CBaseMembersFacts& facts = result.m_baseFacts; facts.m_bKnown)
        strText += std::string("S\t") + (facts.m_bCopyable ? "1" : "0") + "\t" +
                   (facts.m_bDefaultConstructible ? "1" : "0") + "\t" +
                   (facts.m_bVirtualDestructor ? "1" : "0") + "\t" + facts.m_strParentType + "\n";
    for (const CVirtualFunction& function : result.m_functions)
    {
        strText += "F\t";
        // Goes as a number, and the reader takes only 0, 1 and 2: MemberAccess must keep to these
        // values.
        strText += std::to_string(static_cast<int>(function.m_nAccess)) + "\t";
        strText += function.m_bPure ? "1\t" : "0\t";
        strText += function.m_bConst ? "1\t" : "0\t";
        strText += function.m_strRefQualifier + "\t";
        strText += function.m_bNoexcept ? "1\t" : "0\t";
        strText += function.m_bVariadic ? "1\t" : "0\t";
        // The names share one field, so they need a separator other than the tab; no names give an
        // empty field.
        for (std::size_t n = 0; n < function.m_incompleteTypes.size(); ++n)
            strText += (n > 0 ? "\x1f" : "") + function.m_incompleteTypes[n];
        strText += "\t";
        strText += function.m_strName + "\t" + function.m_strResultType + "\t" +
                   function.m_strResultSpelling + "\t" + function.m_strClass;
        for (const CFunctionParameter& param : function.m_params)
            strText += "\t" + param.m_strType + "\t" + param.m_strSpelling + "\t" +
                       param.m_strName + "\t" + param.m_strDefault + "\t" +
                       (param.m_bClassByValue ? "1" : "0");
        strText += "\n";
    }
    strText += "end\n";
    return strText;
}

// A false return can leave result partly filled, so the caller must not use it then.
bool DeserializeVirtuals(std::string_view strText, CVirtualsResult& result)
{
    result = {};
    std::vector<std::string_view> lines;
    std::size_t nStart = 0;
    while (nStart < strText.size())
    {
        const std::size_t nEnd = strText.find('\n', nStart);
        // Every line, "end" included, must have its newline.
        if (nEnd == std::string_view::npos)
            return false; // cut short
        lines.push_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    // The size is tested first, as front and back need a line to look at. Magic and "end" alone
    // are a valid result with no functions.
    if (lines.size() < 2 || lines.front() != kSerialMagic || lines.back() != "end")
        return false;
    for (std::size_t n = 1; n + 1 < lines.size(); ++n)
    {
        // Fields may be empty, so the line is split at every tab.
        std::vector<std::string_view> fields;
        std::string_view strLine = lines[n];
        for (std::size_t nTab; (nTab = strLine.find('\t')) != std::string_view::npos;)
        {
            fields.push_back(strLine.substr(0, nTab));
            strLine.remove_prefix(nTab + 1);
        }
        // What follows the last tab is a field even when empty, so fields[0] exists for an empty
        // line too.
        fields.push_back(strLine);
        if (fields[0] == "E" && fields.size() == 2)
        {
            result.m_strError = fields[1];
            continue;
        }
        if (fields[0] == "S" && fields.size() == 5)
        {
            result.m_baseFacts = {true, fields[1] == "1", fields[2] == "1", fields[3] == "1",
                                  std::string(fields[4])};
            continue;
        }
        // A function with two parameters has 1 + 11 + 10 = 22 fields, and (22 - 1 - 11) % 5 is 0.
        // The minimum of 12 is tested first, so the unsigned subtraction cannot wrap.
        if (fields[0] != "F" || fields.size() < FieldCount + 1 ||
            (fields.size() - 1 - FieldCount) % 5 != 0)
            return false;
        // With the tag gone, the Field values index the line directly.
        fields.erase(fields.begin());
        CVirtualFunction function;
        if (fields[Access] != "0" && fields[Access] != "1" && fields[Access] != "2")
            return false;
        function.m_nAccess = static_cast<MemberAccess>(fields[Access][0] - '0');
        function.m_bPure = fields[Pure] == "1";
        function.m_bConst = fields[Const] == "1";
        function.m_strRefQualifier = fields[RefQualifier];
        function.m_bNoexcept = fields[Noexcept] == "1";
        function.m_bVariadic = fields[Variadic] == "1";
        for (std::string_view strTypes = fields[IncompleteTypes]; !strTypes.empty();)
        {
            // For "A\x1fB" the first round takes "A" and drops two characters; the second finds no
            // separator, takes "B" and drops the rest. Clamping npos to the size keeps nEnd + 1
            // from wrapping.
            const std::size_t nEnd = std::min(strTypes.find('\x1f'), strTypes.size());
            function.m_incompleteTypes.emplace_back(strTypes.substr(0, nEnd));
            strTypes.remove_prefix(std::min(nEnd + 1, strTypes.size()));
        }
        function.m_strName = fields[Name];
        function.m_strResultType = fields[ResultType];
        function.m_strResultSpelling = fields[ResultSpelling];
        function.m_strClass = fields[Class];
        for (std::size_t nField = FieldCount; nField < fields.size(); nField += 5)
            function.m_params.push_back(
                {std::string(fields[nField]), std::string(fields[nField + 1]),
                 std::string(fields[nField + 2]), std::string(fields[nField + 3]),
                 fields[nField + 4] == "1"});
        result.m_functions.push_back(std::move(function));
    }
    return true;
}

namespace
{

// A pipe may take only part of the text, so the rest is offered again. A write of 0 bytes counts
// as a failure, or the loop might never end.
bool WriteAll(int fd, std::string_view str)
{
    while (!str.empty())
    {
        const ssize_t nWritten = write(fd, str.data(), str.size());
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        str.remove_prefix(static_cast<std::size_t>(nWritten));
    }
    return true;
}

} // namespace

// Nothing is escaped, so no value may hold a newline. The flags come last because their number
// varies.
std::string SerializeQuery(const CVirtualsQuery& query)
{
    std::string str = query.m_strHeader + "\n" + query.m_strBaseClass + "\n" +
                      query.m_strNamespace + "\n" + query.m_strProjectFolder + "\n";
    for (const std::string& strFlag : query.m_flags)
        str += strFlag + "\n";
    return str;
}

namespace
{

// The child's work: the parse, once the child is a sandbox. Where the kernel cannot
// check its opens it still parses, within its limits and its empty folder.
CVirtualsResult ParseInSandbox(const CVirtualsQuery& query)
{
    // Neither value is looked at afterwards: ParseVirtualFunctions asks for libclang itself and
    // puts a failure into its result.
    bool bChecked = false;
    std::string strError;
    EnterSandbox({}, bChecked, [&strError] { LoadLibClang(strError); });
    return ParseVirtualFunctions(query);
}

} // namespace

bool DeserializeQuery(std::string_view strText, CVirtualsQuery& query)
{
    std::vector<std::string> lines;
    for (std::size_t nStart = 0, nEnd; (nEnd = strText.find('\n', nStart)) != std::string::npos;
         nStart = nEnd + 1)
        lines.emplace_back(strText.substr(nStart, nEnd - nStart));
    if (lines.size() < 4)
        return false;
    // The flags are the third member of CVirtualsQuery but the last lines of the text, hence the
    // change of order here.
    query = {lines[0], lines[1], {lines.begin() + 4, lines.end()}, lines[2], lines[3]};
    return true;
}

// Exits with 0 once an answer is written, even one that reports a failed parse, with 1 when
// reading or writing fails and with 2 when the input is no query.
int RunVirtualsChild()
{
    std::string strInput;
    char buffer[4096];
    // Reads to the end of the input, so the parent must close its end of the pipe before the parse
    // can begin.
    for (ssize_t nRead; (nRead = read(STDIN_FILENO, buffer, sizeof buffer)) != 0;)
    {
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return 1;
        strInput.append(buffer, static_cast<std::size_t>(nRead));
    }
    CVirtualsQuery query;
    if (!DeserializeQuery(strInput, query))
        return 2;
    return WriteAll(STDOUT_FILENO, SerializeVirtuals(ParseInSandbox(query))) ? 0 : 1;
}

CVirtualsResult FindVirtualFunctions(const CVirtualsQuery& query, int nTimeoutSeconds,
                                     ParseFunction fnParse)
{
    if (!fnParse)
        fnParse = ParseInSandbox;
    // The child, a copy of this process, parses and answers on its standard output;
    // whatever libclang does to memory or signals ends with it.
    CChildStart start;
    // query is captured by reference, so it must outlive the RunChild call below.
    start.m_fnInChild = [&query, fnParse]
    { return WriteAll(STDOUT_FILENO, SerializeVirtuals(fnParse(query))) ? 0 : 1; };
    start.m_nErr = ChildStream::Inherit;
    const CChildResult child = RunChild(start, nTimeoutSeconds * 1000);
    CVirtualsResult result;
    switch (child.m_nOutcome)
    {
    case CChildResult::NotFound:
    case CChildResult::StartFailed:
        result.m_strError = std::string("cannot start the parse: ") + std::strerror(child.m_nErrno);
        return result;
    case CChildResult::TimedOut:
        result.m_strError = "parsing " + query.m_strHeader + " took over " +
                            std::to_string(nTimeoutSeconds) + " s: stopped";
        return result;
    case CChildResult::Exited:
    case CChildResult::Signalled:
    case CChildResult::TooMuch:
        break;
    }
    // The exit status is not consulted: a complete text counts as the answer even if the child
    // ended badly after writing it.
    if (child.m_nOutcome == CChildResult::TooMuch || !DeserializeVirtuals(child.m_strOut, result))
    {
        // Drops whatever was read before the text proved unusable.
        result = {};
        result.m_strError = "libclang stopped while parsing " + query.m_strHeader;
        if (child.m_nOutcome == CChildResult::Signalled)
            result.m_strError += std::string(" (") + strsignal(child.m_nStatus) + ")";
    }
    return result;
}
