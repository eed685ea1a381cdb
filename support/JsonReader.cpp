/*
 * Turns JSON text into tokens with a small state machine: Next skips blanks, marks where the token
 * starts, and lets the state decide which characters may come there. ValueToken and Close keep the
 * stack of open brackets, while ReadString, ReadNumber and ReadWord take the scalars. These share
 * one window of bytes, which More slides forward and refills from the file; text in memory is a
 * window that cannot grow. Since a refill can move the bytes, positions are kept as offsets, and
 * the base offset grows by whatever is dropped from the front. The first fault ends the reading
 * for good.
 */
#include "JsonReader.h"

#include "Utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

constexpr std::size_t kChunk = 1024 * 1024;

// Whether any of the eight bytes of n is a quote, a backslash, a control character or
// not ASCII: what ends the plain run of a string.
bool HasSpecialByte(std::uint64_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    // Subtracting 0x20 from each byte sets the high bit of one below it: a tab gives 0x09 - 0x20 =
    // 0xE9, a space gives 0. A borrow can mark a neighbour wrongly, but only when some byte really
    // was below 0x20, so the yes or no for the whole word stays exact. The same holds for hasZero,
    // which finds a quote or backslash after the XOR has turned it into 0.
    const std::uint64_t nLess = (n - kOnes * 0x20) & ~n & kHighs;
    return ((n & kHighs) | nLess | hasZero(n ^ (kOnes * '"')) | hasZero(n ^ (kOnes * '\\'))) != 0;
}

bool IsPlain(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool AppendJsonEscape(std::string_view str, std::size_t& i, std::string& strOut)
{
    if (i + 1 >= str.size())
        return false;
    const char e = str[i + 1];
    i += 2;
    // Reads the four hex digits at i and moves i past them; false when fewer than four bytes are
    // left or one is no hex digit.
    const auto hex4 = [&](char32_t& ch)
    {
        if (i + 4 > str.size())
            return false;
        ch = 0;
        for (int n = 0; n < 4; ++n)
        {
            const int nDigit = HexDigit(str[i++]);
            if (nDigit < 0)
                return false;
            ch = (ch << 4) | static_cast<char32_t>(nDigit);
        }
        return true;
    };
    switch (e)
    {
    case '"':
    case '\\':
    case '/':
        strOut += e;
        return true;
    case 'b':
        strOut += '\b';
        return true;
    case 'f':
        strOut += '\f';
        return true;
    case 'n':
        strOut += '\n';
        return true;
    case 'r':
        strOut += '\r';
        return true;
    case 't':
        strOut += '\t';
        return true;
    case 'u':
    {
        char32_t ch = 0;
        if (!hex4(ch))
            return false;
        if (ch >= 0xD800 && ch < 0xDC00)
        {
            char32_t low = 0;
            if (i + 2 > str.size() || str[i] != '\\' || str[i + 1] != 'u')
                return false;
            i += 2;
            if (!hex4(low) || low < 0xDC00 || low >= 0xE000)
                return false;
            ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
        }
        else if (ch >= 0xDC00 && ch < 0xE000)
            return false;
        AppendUtf8(strOut, ch);
        return true;
    }
    default:
        return false;
    }
}

// m_bEof keeps its default of true here, so More returns false at once and the text is the whole
// window.
CJsonReader::CJsonReader(std::string_view strText) : m_strData(strText), m_strWhole(strText) {}

CJsonReader::CJsonReader(int fd, std::size_t nMaxToken)
    : m_fd(fd), m_nMaxToken(nMaxToken), m_bEof(false)
{
    // On a pipe lseek fails and leaves -1, which Line takes as a sign that the bytes cannot be
    // read again.
    m_nFileStart = lseek(fd, 0, SEEK_CUR);
}

// Reads the next chunk of the file, keeping the token begun; false at its end.
bool CJsonReader::More()
{
    if (m_bEof)
        return false;
    // Drops the bytes before the current token. The base grows by as much as the token start
    // shrinks, so Offset gives the same answer before and after.
    if (m_nTokenStart > 0)
    {
        m_buffer.erase(0, m_nTokenStart);
        m_nBase += m_nTokenStart;
        m_nPos -= m_nTokenStart;
        m_nTokenStart = 0;
    }
    // Checked only when a token needs more bytes, so one that ends within the chunk last read may
    // exceed the limit by up to kChunk.
    if (m_buffer.size() > m_nMaxToken)
    {
        m_bTooLong = true;
        m_bEof = true;
        return false;
    }
    const std::size_t nHad = m_buffer.size();
    m_buffer.resize(nHad + kChunk);
    ssize_t nRead;
    do
        nRead = read(m_fd, m_buffer.data() + nHad, kChunk);
    while (nRead < 0 && errno == EINTR);
    m_buffer.resize(nHad + static_cast<std::size_t>(std::max<ssize_t>(nRead, 0)));
    if (nRead <= 0)
        m_bEof = true;
    // Resizing may have moved the buffer, so the view is taken again even when nothing was read.
    m_strData = m_buffer;
    return nRead > 0;
}

bool CJsonReader::Ensure(std::size_t nBytes)
{
    while (m_strData.size() - m_nPos < nBytes)
        if (!More())
            return false;
    return true;
}

CJsonReader::Token CJsonReader::Fail(std::string_view strWhy)
{
    // Callers see only that More returned false and report "not JSON"; the flag puts the real
    // reason in its place, also when Fail is called twice for one fault.
    m_strFault = m_bTooLong ? std::string_view("a value too long to read") : strWhy;
    m_bFinished = true;
    m_nLast = Fault;
    return Fault;
}

// Counts the newlines before the token, from the beginning each time, so it costs as much as the
// offset is large. For "[1,\nx" with the fault at offset 4 it finds one newline and returns 2. It
// returns 0 when the line cannot be found out.
std::uint64_t CJsonReader::Line()
{
    const std::uint64_t nOffset = Offset();
    std::uint64_t nLine = 1;
    if (m_fd < 0)
        return nLine + static_cast<std::uint64_t>(std::count(
                           m_strWhole.begin(),
                           m_strWhole.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(
                                                    nOffset, m_strWhole.size())),
                           '\n'));
    if (m_nFileStart < 0)
        return 0;
    std::string chunk(kChunk, '\0');
    for (std::uint64_t nDone = 0; nDone < nOffset;)
    {
        // pread leaves the descriptor's own position alone, so Next can go on reading after a call
        // to Line.
        const ssize_t nRead =
            pread(m_fd, chunk.data(), std::min<std::uint64_t>(kChunk, nOffset - nDone),
                  static_cast<off_t>(static_cast<std::uint64_t>(m_nFileStart) + nDone));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return 0;
        nLine += static_cast<std::uint64_t>(std::count(chunk.begin(), chunk.begin() + nRead, '\n'));
        nDone += static_cast<std::uint64_t>(nRead);
    }
    return nLine;
}

void CJsonReader::SkipBlanks()
{
    for (;;)
    {
        while (m_nPos < m_strData.size())
        {
            const char c = m_strData[m_nPos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_nPos;
        }
        // Moving the token start past the blanks lets More discard them; otherwise a long run of
        // blanks would pile up in the buffer and count against the token limit.
        m_nTokenStart = m_nPos;
        if (!More())
            return;
    }
}

CJsonReader::Token CJsonReader::ReadWord(std::string_view strWord, Token nToken)
{
    // Ensure comes first because a word may be split between two chunks. What follows the word is
    // not looked at here: "truex" gives True, and the next call to Next faults on the x.
    if (!Ensure(strWord.size()) || m_strData.substr(m_nPos, strWord.size()) != strWord)
        return Fail("not JSON");
    m_nPos += strWord.size();
    return nToken;
}

CJsonReader::Token CJsonReader::ReadNumber()
{
    // The characters a number may hold, then the grammar on them.
    std::size_t nEnd = m_nPos;
    for (;;)
    {
        while (nEnd < m_strData.size() &&
               ((m_strData[nEnd] >= '0' && m_strData[nEnd] <= '9') || m_strData[nEnd] == '-' ||
                m_strData[nEnd] == '+' || m_strData[nEnd] == '.' || m_strData[nEnd] == 'e' ||
                m_strData[nEnd] == 'E'))
            ++nEnd;
        if (nEnd < m_strData.size())
            break;
        // More can shift the token to the front of the buffer, so the length scanned so far is
        // kept and nEnd is worked out again from the new m_nPos.
        const std::size_t nFrom = nEnd - m_nPos;
        if (!More())
            break;
        nEnd = m_nPos + nFrom;
    }
    const std::string_view str = m_strData.substr(m_nPos, nEnd - m_nPos);
    std::size_t i = 0;
    const auto digits = [&]
    {
        const std::size_t nFrom = i;
        while (i < str.size() && str[i] >= '0' && str[i] <= '9')
            ++i;
        return i - nFrom;
    };
    if (i < str.size() && str[i] == '-')
        ++i;
    const std::size_t nIntegral = i;
    // "-" fails for want of digits and "01" for its leading zero, while "0" and "-0.5" pass, their
    // integral part being one digit long.
    if (digits() == 0 || (str[nIntegral] == '0' && i - nIntegral > 1))
        return Fail("not JSON");
    if (i < str.size() && str[i] == '.')
    {
        ++i;
        if (digits() == 0)
            return Fail("not JSON");
    }
    if (i < str.size() && (str[i] == 'e' || str[i] == 'E'))
    {
        ++i;
        if (i < str.size() && (str[i] == '+' || str[i] == '-'))
            ++i;
        if (digits() == 0)
            return Fail("not JSON");
    }
    // The scan above takes any mix of number characters, so "1-2" arrives whole and is refused
    // here, with i stopped at the second sign.
    if (i != str.size())
        return Fail("not JSON");
    // from_chars reads as the C locale does, whatever the program's locale; a number
    // beyond a double's range is infinite, for its reader to refuse.
    const auto [pEnd, nError] = std::from_chars(str.data(), str.data() + str.size(), m_dNumber);
    // from_chars gives this error for numbers too large and too small alike and leaves m_dNumber
    // untouched, so it is set here: 1e-999 becomes 0 and -1e999 minus infinity.
    if (nError == std::errc::result_out_of_range)
    {
        const std::size_t nExponent = str.find_first_of("eE");
        const bool bTiny = nExponent != std::string_view::npos && nExponent + 1 < str.size() &&
                           str[nExponent + 1] == '-';
        m_dNumber = bTiny ? 0.0 : (str[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    else if (nError != std::errc() || pEnd != str.data() + str.size())
        return Fail("not JSON");
    m_strText = str;
    m_nPos = nEnd;
    return Number;
}

CJsonReader::Token CJsonReader::ReadString(Token nToken)
{
    // Offsets from the token's start (its quote), which stay right when More moves the
    // bytes. nRun: where the bytes not yet copied to m_strDecoded begin.
    std::size_t i = 1;
    std::size_t nRun = 1;
    // Until an escape turns up, nothing is copied and the text stays a view into the window.
    bool bDecoded = false;
    m_strDecoded.clear();
    for (;;)
    {
        const char* p = m_strData.data() + m_nTokenStart;
        const std::size_t nAvail = m_strData.size() - m_nTokenStart;
#ifdef __SSE2__
        // Sixteen bytes at a time: a signed compare below 0x20 finds the control
        // characters and the bytes of UTF-8 characters at once.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        while (i + 16 <= nAvail)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int nMask = _mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                _mm_cmplt_epi8(bytes, space)));
            // Bit k of the mask stands for byte i + k, so the lowest set bit is the first special
            // byte: a mask of 0b1000 moves i on by 3.
            if (nMask != 0)
            {
                i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(nMask)));
                break;
            }
            i += 16;
        }
#endif
        // This only steps over words that are plain throughout; the byte loop after it finds the
        // exact place. When the wide loop stopped at a special byte, both end at once.
        while (i + 8 <= nAvail)
        {
            std::uint64_t n;
            std::memcpy(&n, p + i, 8);
            if (HasSpecialByte(n))
                break;
            i += 8;
        }
        while (i < nAvail && IsPlain(static_cast<unsigned char>(p[i])))
            ++i;
        // The window ended inside the string. After a refill the scan goes on from the same i,
        // with p and nAvail taken anew at the top.
        if (i >= nAvail)
        {
            if (!More())
                return Fail("not JSON");
            continue;
        }
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"')
        {
            // The run after the last escape is still to be copied. In "a\nb" the escape ends at
            // offset 4, so the closing quote at 5 adds the single byte b.
            if (bDecoded)
            {
                m_strDecoded.append(p + nRun, i - nRun);
                m_strText = m_strDecoded;
            }
            else
                m_strText = std::string_view(p + 1, i - 1);
            m_nPos = m_nTokenStart + i + 1;
            return nToken;
        }
        if (c < 0x20)
            return Fail("not JSON");
        if (c >= 0x80)
        {
            if (nAvail - i < 4 && More())
                continue;
            std::size_t j = i;
            char32_t ch = 0;
            if (!DecodeUtf8At(std::string_view(p, nAvail), j, ch))
                return Fail("not JSON");
            // The character is only checked: its bytes stay in the current run and are copied as
            // they are, if at all.
            i = j;
            continue;
        }
        // A backslash: at most "\uD83D\uDE00" must be at hand.
        if (nAvail - i < 12 && More())
            continue;
        bDecoded = true;
        m_strDecoded.append(p + nRun, i - nRun);
        if (!AppendJsonEscape(std::string_view(p, nAvail), i, m_strDecoded))
            return Fail("not JSON");
        nRun = i;
    }
}

CJsonReader::Token CJsonReader::ValueToken()
{
    const char c = m_strData[m_nPos];
    if (c == '{' || c == '[')
    {
        // The 256th open bracket is still accepted and the 257th is a fault.
        if (m_nesting.size() >= kMaxJsonDepth)
            return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        ++m_nPos;
        m_nesting.push_back(c);
        // The state says what must follow the bracket, and the flag lets the closing bracket come
        // instead, for this one token.
        m_nState = c == '{' ? BeforeName : BeforeValue;
        m_bEmptyAllowed = true;
        return c == '{' ? BeginObject : BeginArray;
    }
    Token nToken;
    if (c == '"')
        nToken = ReadString(String);
    else if (c == 't')
        nToken = ReadWord("true", True);
    else if (c == 'f')
        nToken = ReadWord("false", False);
    else if (c == 'n')
        nToken = ReadWord("null", Null);
    else if (c == '-' || (c >= '0' && c <= '9'))
        nToken = ReadNumber();
    else
        return Fail("not JSON");
    if (nToken != Fault)
        m_nState = AfterValue;
    return nToken;
}

CJsonReader::Token CJsonReader::Close(char cClose)
{
    // The bracket must match the innermost open one, so "[1}" is a fault.
    if (m_nesting.empty() || m_nesting.back() != (cClose == ']' ? '[' : '{'))
        return Fail("not JSON");
    ++m_nPos;
    m_nesting.pop_back();
    m_nState = AfterValue;
    return cClose == ']' ? EndArray : EndObject;
}

CJsonReader::Token CJsonReader::Next()
{
    if (m_bFinished)
        return m_nLast;
    // The last text may point into the buffer, which the reading below can move or overwrite.
    m_strText = {};
    SkipBlanks();
    m_nTokenStart = m_nPos;
    // The outermost value is complete. What is left may only be blanks, so "1 2" faults on the 2
    // instead of giving a second value.
    if (m_nState == AfterValue && m_nesting.empty())
        m_nState = Done;
    if (m_nState == Done)
    {
        if (m_nPos < m_strData.size())
            return Fail("not JSON");
        m_bFinished = true;
        return m_nLast = End;
    }
    // The text ended where a token was due, as in an empty text or an array left open.
    if (m_nPos >= m_strData.size())
        return Fail("not JSON");
    const char c = m_strData[m_nPos];
    const bool bEmptyAllowed = m_bEmptyAllowed;
    // Cleared for every token, so that "[]" is accepted but "[1,]" is not: after the comma the
    // bracket goes to ValueToken, which refuses it.
    m_bEmptyAllowed = false;
    switch (m_nState)
    {
    case BeforeValue:
        if (c == ']' && bEmptyAllowed)
            return m_nLast = Close(']');
        return m_nLast = ValueToken();
    case BeforeName:
    {
        if (c == '}' && bEmptyAllowed)
            return m_nLast = Close('}');
        if (c != '"' || ReadString(Name) == Fault)
            return Fail("not JSON");
        m_nState = AfterName;
        return m_nLast = Name;
    }
    case AfterName:
        if (c != ':')
            return Fail("not JSON");
        ++m_nPos;
        m_nState = BeforeValue;
        // A colon or comma is no token of its own. The call goes one level deep, since the new
        // state takes neither of them, and it makes Offset point at the token returned.
        return Next();
    default: // AfterValue
        if (c == ',')
        {
            ++m_nPos;
            // back() has an element to give: with no bracket open the state would have become Done
            // above.
            m_nState = m_nesting.back() == '[' ? BeforeValue : BeforeName;
            return Next();
        }
        if (c == ']' || c == '}')
            return m_nLast = Close(c);
        return Fail("not JSON");
    }
}

CJsonReader::Token CJsonReader::SkipValue()
{
    // The depth is taken before the value opens, so the loop runs until the bracket that began it
    // is closed, whatever is nested inside. After the name in {"a":[1,[2]]} it is 1; the array
    // raises it to 2, the inner one to 3, and the loop ends when it is 1 again.
    const std::size_t nDepth = m_nesting.size();
    const Token nFirst = Next();
    // A scalar is already read whole. A closing bracket is handed back too, which tells a caller
    // going through an array that no element is left.
    if (nFirst != BeginArray && nFirst != BeginObject)
        return nFirst;
    while (m_nesting.size() > nDepth)
        if (const Token nToken = Next(); nToken == Fault || nToken == End)
            return Fault;
    return nFirst;
}
