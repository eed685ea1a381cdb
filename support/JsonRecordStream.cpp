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

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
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

} // namespace

CJsonRecordStream::CJsonRecordStream(int fd) : m_fd(fd) {}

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
        nRead = read(m_fd, m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd);
    while (nRead < 0 && errno == EINTR);
    if (nRead < 0)
        return false;
    if (nRead == 0)
        m_bEof = true;
    m_nEnd += static_cast<std::size_t>(nRead);
    return true;
}

void CJsonRecordStream::SkipBlanks(std::size_t& nPos) const
{
    while (nPos < m_nEnd && IsBlank(m_pData[nPos]))
        ++nPos;
}

// The string whose quote is at nPos; nPos moves past its end.
CJsonRecordStream::Step CJsonRecordStream::ReadString(std::size_t& nPos, CPiece& piece)
{
    const char* p = m_pData;
    std::size_t i = nPos + 1;
    bool bPlain = true;
    for (;;)
    {
#ifdef __SSE2__
        // Sixteen bytes at a time: a signed compare below 0x20 finds the control
        // characters and the bytes of UTF-8 characters at once.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        while (i + 16 <= m_nEnd)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int nMask = _mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                _mm_cmplt_epi8(bytes, space)));
            if (nMask != 0)
            {
                i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(nMask)));
                break;
            }
            i += 16;
        }
#endif
        if (i >= m_nEnd)
            return More;
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"')
            break;
        if (c == '\\')
        {
            bPlain = false;
            i += 2; // the escaped character is no end, whatever it is
        }
        else if (c >= 0x80)
        {
            bPlain = false;
            ++i;
        }
        else if (c < 0x20)
            return Wrong;
        else
            ++i;
    }
    const std::string_view strBody(p + nPos + 1, i - nPos - 1);
    if (bPlain)
        piece = {nPos + 1, strBody.size(), false};
    else
    {
        const std::size_t nFrom = m_decoded.size();
        if (!AppendDecoded(strBody, m_decoded))
            return Wrong;
        piece = {nFrom, m_decoded.size() - nFrom, true};
    }
    nPos = i + 1;
    return Done;
}

// The record after the blanks at nPos, with the comma or bracket after it (bLast for
// the bracket that closes the array); nPos moves past them.
CJsonRecordStream::Step CJsonRecordStream::ReadRecord(std::size_t& nPos, bool& bLast)
{
    m_decoded.clear();
    m_rawMembers.clear();
    m_pieces.clear();
    const char* p = m_pData;
    // To the next token's first byte, after blanks; false when the bytes end before it.
    const auto atToken = [&]
    {
        SkipBlanks(nPos);
        return nPos < m_nEnd;
    };
    if (!atToken())
        return More;
    if (p[nPos] != '{')
        return Wrong;
    ++nPos;
    if (!atToken())
        return More;
    if (p[nPos] == '}')
        ++nPos;
    else
        for (;;)
        {
            if (p[nPos] != '"')
                return Wrong;
            CRawMember member;
            if (const Step nStep = ReadString(nPos, member.m_name); nStep != Done)
                return nStep;
            if (!atToken())
                return More;
            if (p[nPos] != ':')
                return Wrong;
            ++nPos;
            if (!atToken())
                return More;
            if (p[nPos] == '"')
            {
                if (const Step nStep = ReadString(nPos, member.m_value); nStep != Done)
                    return nStep;
            }
            else if (p[nPos] == '[')
            {
                ++nPos;
                member.m_bArray = true;
                member.m_nFirst = m_pieces.size();
                if (!atToken())
                    return More;
                if (p[nPos] == ']')
                    ++nPos;
                else
                    for (;;)
                    {
                        if (p[nPos] != '"')
                            return Wrong;
                        CPiece piece;
                        if (const Step nStep = ReadString(nPos, piece); nStep != Done)
                            return nStep;
                        m_pieces.push_back(piece);
                        if (!atToken())
                            return More;
                        if (p[nPos] == ']')
                        {
                            ++nPos;
                            break;
                        }
                        if (p[nPos] != ',')
                            return Wrong;
                        ++nPos;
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
            if (p[nPos] == '}')
            {
                ++nPos;
                break;
            }
            if (p[nPos] != ',')
                return Wrong;
            ++nPos;
            if (!atToken())
                return More;
        }
    if (!atToken())
        return More;
    if (p[nPos] != ',' && p[nPos] != ']')
        return Wrong;
    bLast = p[nPos] == ']';
    ++nPos;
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
    if (!nextByte() || m_pData[nPos] != '[')
        return Other;
    ++nPos;
    if (!nextByte())
        return Other;
    bool bLast = m_pData[nPos] == ']';
    if (bLast)
        ++nPos;
    while (!bLast)
    {
        const std::size_t nStart = nPos;
        SkipBlanks(nPos);
        const std::size_t nBrace = nPos;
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
    // Only blanks may follow.
    return nextByte() ? Other : (m_bEof ? Whole : Other);
}
