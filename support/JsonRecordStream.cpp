#include "JsonRecordStream.h"

#include "JsonReader.h"
#include "Utf8.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// Reads of this size keep what is being read in the processor's second-level cache.
constexpr std::size_t kChunk = 256 * 1024;

// Whether c is one of the blanks between JSON's tokens: one compare for all the bytes
// that are not.
bool IsBlank(char c)
{
    constexpr std::uint64_t kBlanks =
        (1ULL << ' ') | (1ULL << '\n') | (1ULL << '\r') | (1ULL << '\t');
    const auto n = static_cast<unsigned char>(c);
    return n <= ' ' && ((kBlanks >> n) & 1) != 0;
}

// The decoded value of the string body str (between its quotes), which holds escapes
// or characters beyond ASCII, appended to strOut; false when it is no string of JSON.
bool AppendDecoded(std::string_view str, std::string& strOut)
{
    std::size_t nRun = 0;
    for (std::size_t i = 0; i < str.size();)
    {
        const auto c = static_cast<unsigned char>(str[i]);
        if (c == '\\')
        {
            strOut.append(str.data() + nRun, i - nRun);
            if (!AppendJsonEscape(str, i, strOut))
                return false;
            nRun = i;
        }
        else if (c >= 0x80)
        {
            char32_t ch = 0;
            if (!DecodeUtf8At(str, i, ch))
                return false;
        }
        else if (c < 0x20)
            return false;
        else
            ++i;
    }
    strOut.append(str.data() + nRun, str.size() - nRun);
    return true;
}

// From i on, the first byte of p before nEnd that ends the plain run of a string: a
// quote, a backslash, a control character or a byte of a UTF-8 character; nEnd when
// there is none.
inline std::size_t FindSpecial(const char* p, std::size_t i, std::size_t nEnd)
{
#ifdef __SSE2__
    // Sixteen bytes at a time: a signed compare below 0x20 finds the control characters
    // and the bytes of UTF-8 characters at once.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= nEnd; i += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int nMask = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmplt_epi8(bytes, space)));
        if (nMask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(nMask)));
    }
#endif
    while (i < nEnd)
    {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            return i;
        ++i;
    }
    return i;
}

} // namespace

CJsonRecordStream::CJsonRecordStream(int fd) : m_fd(fd) {}

CJsonRecordStream::CJsonRecordStream(int fd, std::uint64_t nFrom, std::uint64_t nUntil)
    : m_fd(fd), m_nReadAt(static_cast<std::int64_t>(nFrom)), m_nUntil(nUntil),
      m_bInArray(nFrom > 0), m_nBase(nFrom)
{
}

std::uint64_t CJsonRecordStream::RecordStartAfter(int fd, std::uint64_t nFrom)
{
    std::string buffer(64 * 1024, '\0');
    ssize_t nRead;
    do
        nRead = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(nFrom));
    while (nRead < 0 && errno == EINTR);
    const std::string_view str(buffer.data(),
                               static_cast<std::size_t>(std::max<ssize_t>(nRead, 0)));
    for (std::size_t i = str.find('}'); i != std::string_view::npos; i = str.find('}', i + 1))
    {
        std::size_t j = i + 1;
        while (j < str.size() && IsBlank(str[j]))
            ++j;
        if (j >= str.size() || str[j] != ',')
            continue;
        ++j;
        while (j < str.size() && IsBlank(str[j]))
            ++j;
        if (j < str.size() && str[j] == '{')
            return nFrom + j;
    }
    return UINT64_MAX;
}

// Moves the bytes from nKeep on to the buffer's start and reads more after them; false
// when the file cannot be read, or one record would need more than the largest buffer.
bool CJsonRecordStream::Refill(std::size_t nKeep)
{
    if (nKeep > 0)
    {
        std::memmove(m_buffer.data(), m_buffer.data() + nKeep, m_nEnd - nKeep);
        m_nEnd -= nKeep;
        m_nBase += nKeep;
    }
    if (m_buffer.size() - m_nEnd < kChunk / 2)
    {
        if (m_buffer.size() >= kMaxJsonRecordBytes)
            return false;
        m_buffer.resize(m_buffer.empty() ? kChunk : 2 * m_buffer.size());
    }
    m_pData = m_buffer.data();
    ssize_t nRead;
    do
        nRead = m_nReadAt < 0
                    ? read(m_fd, m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd)
                    : pread(m_fd, m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd, m_nReadAt);
    while (nRead < 0 && errno == EINTR);
    if (nRead > 0 && m_nReadAt >= 0)
        m_nReadAt += nRead;
    if (nRead < 0)
        return false;
    if (nRead == 0)
        m_bEof = true;
    m_nEnd += static_cast<std::size_t>(nRead);
    return true;
}

void CJsonRecordStream::SkipBlanks(std::size_t& nPos) const
{
    std::size_t i = nPos;
    while (i < m_nEnd && IsBlank(m_pData[i]))
        ++i;
    nPos = i;
}

// The record after the blanks at nPos, with the comma or bracket after it (bLast for
// the bracket that closes the array); nPos moves past them.
CJsonRecordStream::Step CJsonRecordStream::ReadRecord(std::size_t& nPos, bool& bLast)
{
    m_decoded.clear();
    m_rawMembers.clear();
    m_pieces.clear();
    const char* const p = m_pData;
    const std::size_t nEnd = m_nEnd;
    std::size_t i = nPos;
    // To the next token's first byte, after blanks; false when the bytes end before it.
    const auto atToken = [&]
    {
        while (i < nEnd && IsBlank(p[i]))
            ++i;
        return i < nEnd;
    };
    // The string whose quote is at i; i moves past its end.
    const auto readString = [&](CPiece & piece) __attribute__((always_inline))
    {
        const std::size_t nBody = i + 1;
        std::size_t j = FindSpecial(p, nBody, nEnd);
        bool bPlain = true;
        for (;;)
        {
            if (j >= nEnd)
                return More;
            const auto c = static_cast<unsigned char>(p[j]);
            if (c == '"')
                break;
            if (c == '\\')
                j += 2; // the escaped character is no end, whatever it is
            else if (c >= 0x80)
                ++j;
            else
                return Wrong; // a control character
            bPlain = false;
            j = FindSpecial(p, j, nEnd);
        }
        if (bPlain)
            piece = {nBody, j - nBody, false};
        else
        {
            const std::size_t nFrom = m_decoded.size();
            if (!AppendDecoded(std::string_view(p + nBody, j - nBody), m_decoded))
                return Wrong;
            piece = {nFrom, m_decoded.size() - nFrom, true};
        }
        i = j + 1;
        return Done;
    };
    if (!atToken())
        return More;
    if (p[i] != '{')
        return Wrong;
    ++i;
    if (!atToken())
        return More;
    if (p[i] == '}')
        ++i;
    else
        for (;;)
        {
            if (p[i] != '"')
                return Wrong;
            CRawMember member;
            if (const Step nStep = readString(member.m_name); nStep != Done)
                return nStep;
            if (!atToken())
                return More;
            if (p[i] != ':')
                return Wrong;
            ++i;
            if (!atToken())
                return More;
            if (p[i] == '"')
            {
                if (const Step nStep = readString(member.m_value); nStep != Done)
                    return nStep;
            }
            else if (p[i] == '[')
            {
                ++i;
                member.m_bArray = true;
                member.m_nFirst = m_pieces.size();
                if (!atToken())
                    return More;
                if (p[i] == ']')
                    ++i;
                else
                    for (;;)
                    {
                        if (p[i] != '"')
                            return Wrong;
                        CPiece piece;
                        if (const Step nStep = readString(piece); nStep != Done)
                            return nStep;
                        m_pieces.push_back(piece);
                        if (!atToken())
                            return More;
                        if (p[i] == ']')
                        {
                            ++i;
                            break;
                        }
                        if (p[i] != ',')
                            return Wrong;
                        ++i;
                        if (!atToken())
                            return More;
                    }
                member.m_nCount = m_pieces.size() - member.m_nFirst;
            }
            else
                return Wrong;
            m_rawMembers.push_back(member);
            if (!atToken())
                return More;
            if (p[i] == '}')
            {
                ++i;
                break;
            }
            if (p[i] != ',')
                return Wrong;
            ++i;
            if (!atToken())
                return More;
        }
    if (!atToken())
        return More;
    if (p[i] != ',' && p[i] != ']')
        return Wrong;
    bLast = p[i] == ']';
    nPos = i + 1;
    return Done;
}

CJsonRecordStream::Result CJsonRecordStream::ForEachRecord(
    const std::function<void(std::uint64_t, std::span<const CMember>)>& visit)
{
    std::size_t nPos = 0;
    // Blanks, then the array's bracket; or, where the bytes end first, more of them.
    const auto nextByte = [&]
    {
        for (;;)
        {
            SkipBlanks(nPos);
            if (nPos < m_nEnd)
                return true;
            if (m_bEof || !Refill(nPos))
                return false;
            nPos = 0;
        }
    };
    bool bLast = false;
    if (!m_bInArray)
    {
        if (!nextByte() || m_pData[nPos] != '[')
            return Other;
        ++nPos;
        if (!nextByte())
            return Other;
        bLast = m_pData[nPos] == ']';
        if (bLast)
            ++nPos;
    }
    while (!bLast)
    {
        const std::size_t nStart = nPos;
        SkipBlanks(nPos);
        const std::size_t nBrace = nPos;
        // The part ends where the next one begins: at a record, not inside one.
        if (nBrace < m_nEnd && m_nBase + nBrace >= m_nUntil)
            return m_nBase + nBrace == m_nUntil ? Whole : Other;
        const Step nStep = ReadRecord(nPos, bLast);
        if (nStep == Wrong)
            return Other;
        if (nStep == More)
        {
            if (m_bEof || !Refill(nStart))
                return Other;
            nPos = 0;
            continue;
        }
        const auto viewOf = [this](const CPiece& piece)
        {
            return std::string_view((piece.m_bDecoded ? m_decoded.data() : m_pData) + piece.m_nPos,
                                    piece.m_nSize);
        };
        m_values.clear();
        for (const CPiece& piece : m_pieces)
            m_values.push_back(viewOf(piece));
        m_members.clear();
        for (const CRawMember& raw : m_rawMembers)
            m_members.push_back(
                {viewOf(raw.m_name), raw.m_bArray,
                 raw.m_bArray ? std::string_view() : viewOf(raw.m_value),
                 std::span<const std::string_view>(m_values.data() + raw.m_nFirst, raw.m_nCount)});
        visit(m_nBase + nBrace, m_members);
    }
    // Only blanks may follow, and the array ends with the part that was to end it.
    if (m_nUntil != UINT64_MAX)
        return Other;
    return nextByte() ? Other : (m_bEof ? Whole : Other);
}
