/*
 * Moves bytes and length-prefixed strings between a record and either memory or a callback.
 * Storing appends to m_strBytes; loading pulls from the source if one is set, else from
 * m_strBytes, and m_nPosition counts the bytes consumed either way. The string calls build their
 * length prefix on the byte calls, so values must be read in the order they were written. Input
 * that runs short ends in a CArchiveException.
 */
#include "Archive.h"

namespace
{

const char* CauseText(CArchiveException::Cause nCause)
{
    return nCause == CArchiveException::EndOfFile ? "unexpected end of the archive"
                                                  : "string too long for the archive";
}

} // namespace

CArchiveException::CArchiveException(Cause nCause)
    : std::runtime_error(CauseText(nCause)), m_nCause(nCause)
{
}

CArchive::CArchive(Mode nMode, std::string_view strBytes) : m_nMode(nMode)
{
    if (nMode == Load)
        m_strBytes.assign(strBytes);
}

CArchive::CArchive(Mode nMode, std::string&& strBytes) : m_nMode(nMode)
{
    if (nMode == Load)
        m_strBytes = std::move(strBytes);
}

CArchive::CArchive(Mode nMode, Source source) : m_nMode(nMode), m_source(std::move(source)) {}

void CArchive::WriteByte(std::uint8_t nByte)
{
    m_strBytes += static_cast<char>(nByte);
}

void CArchive::WriteString(std::string_view str)
{
    const std::size_t nLength = str.size();
    if (nLength > kMaxStringLength)
        throw CArchiveException(CArchiveException::TooLong);
    // FF marks the long form, so a length of exactly 255 needs it too and goes out as FF FF 00; a
    // length of 300 becomes FF 2C 01.
    if (nLength < 0xFF)
        WriteByte(static_cast<std::uint8_t>(nLength));
    else
    {
        WriteByte(0xFF);
        WriteByte(static_cast<std::uint8_t>(nLength & 0xFF));
        WriteByte(static_cast<std::uint8_t>(nLength >> 8));
    }
    m_strBytes.append(str);
}

std::uint8_t CArchive::ReadByte()
{
    if (m_source)
    {
        char c = 0;
        if (m_source(&c, 1) != 1)
            throw CArchiveException(CArchiveException::EndOfFile);
        ++m_nPosition;
        return static_cast<std::uint8_t>(c);
    }
    if (m_nPosition >= m_strBytes.size())
        throw CArchiveException(CArchiveException::EndOfFile);
    return static_cast<std::uint8_t>(m_strBytes[m_nPosition++]);
}

std::string CArchive::ReadString()
{
    std::size_t nLength = ReadByte();
    if (nLength == 0xFF)
    {
        const std::size_t nLow = ReadByte();
        const std::size_t nHigh = ReadByte();
        nLength = nLow | (nHigh << 8);
    }
    if (m_source)
    {
        std::string str(nLength, '\0');
        if (m_source(str.data(), nLength) != nLength)
            throw CArchiveException(CArchiveException::EndOfFile);
        m_nPosition += nLength;
        return str;
    }
    // The position never passes the size, so the subtraction cannot wrap. With 10 bytes held, 8
    // read and a length of 5, the 2 left are too few and this throws.
    if (m_strBytes.size() - m_nPosition < nLength)
        throw CArchiveException(CArchiveException::EndOfFile);
    std::string str = m_strBytes.substr(m_nPosition, nLength);
    m_nPosition += nLength;
    return str;
}
