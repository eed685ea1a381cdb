#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one reader of JSON text (RFC 8259) in the programs: a pull reader that hands out
// one token at a time, from a text in memory or streamed from a file descriptor in
// chunks, so that a file of any size is read in bounded memory. It checks the whole
// grammar (strings as UTF-8, numbers as JSON writes them) and nests at most
// kMaxJsonDepth arrays and objects deep, keeping its nesting in a list rather than on
// the call stack. CJsonValue builds trees with it; CJsonRecordStream is its fast pass
// for the one shape of a compilation database, and leaves it every other text.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The escape that begins at str[i] (its backslash), decoded and appended to strOut, i
// moved past it; false when it is none of JSON's, or its \u names half a surrogate
// pair. What both readers decode with.
bool AppendJsonEscape(std::string_view str, std::size_t& i, std::string& strOut);

class CJsonReader
{
public:
    enum Token
    {
        End, // the text is over, after one whole value
        BeginArray,
        EndArray,
        BeginObject,
        EndObject,
        Name, // a member's name; its value comes next
        String,
        Number,
        True,
        False,
        Null,
        Fault, // no JSON text: Fault() says why, at Offset()
    };

    explicit CJsonReader(std::string_view strText);
    // Reads the file open at fd from its current offset to its end. A token longer
    // than nMaxToken bytes is a fault.
    explicit CJsonReader(int fd, std::size_t nMaxToken = 64 * 1024 * 1024);

    // The next token; after End or Fault the same again.
    Token Next();

    // The text of the last Name or String, decoded, or of the last Number as written;
    // valid until the next call.
    std::string_view Text() const { return m_strText; }
    double NumberValue() const { return m_dNumber; }

    // The byte offset of the last token (of the fault after Fault) from where reading
    // began, and its line, counted from 1.
    std::uint64_t Offset() const { return m_nBase + m_nTokenStart; }
    std::uint64_t Line();
    // How many arrays and objects are open.
    std::size_t Depth() const { return m_nesting.size(); }
    // What is wrong, after Fault: "nested deeper than 256 levels", "not JSON".
    const std::string& FaultText() const { return m_strFault; }

    // After a Name or at the start of an element: reads the value that comes next, up
    // to its end, and returns its first token (Fault or End when it has none).
    Token SkipValue();

private:
    enum State
    {
        BeforeValue,
        BeforeName,
        AfterName,
        AfterValue,
        Done,
    };

    bool More();
    bool Ensure(std::size_t nBytes);
    Token Fail(std::string_view strWhy);
    Token ValueToken();
    Token ReadString(Token nToken);
    Token ReadNumber();
    Token ReadWord(std::string_view strWord, Token nToken);
    Token Close(char cClose);
    void SkipBlanks();

    // The bytes read and not yet passed; in memory, the whole text.
    std::string_view m_strData;
    std::string m_buffer;
    int m_fd = -1;
    std::size_t m_nMaxToken = 0;
    bool m_bEof = true;
    bool m_bTooLong = false;
    std::uint64_t m_nBase = 0; // the offset of m_strData's first byte
    std::int64_t m_nFileStart = -1;
    std::size_t m_nPos = 0;
    std::size_t m_nTokenStart = 0;

    State m_nState = BeforeValue;
    bool m_bEmptyAllowed = false; // right after [ or {
    std::vector<char> m_nesting;  // '[' or '{' for each open one
    Token m_nLast = End;
    bool m_bFinished = false;

    std::string_view m_strText;
    std::string m_strDecoded;
    double m_dNumber = 0;
    std::string m_strFault;
    std::string_view m_strWhole; // the text, when in memory
};
