#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A byte stream that a record serialises itself into or out of. A loading archive
// reads from bytes it was given, or from a source as it goes; a storing archive
// collects bytes for the caller to write. Strings travel length-prefixed: one byte for a length up
// to 254, else the byte FF and the length as a 16-bit number, low byte first.

class CArchiveException : public std::runtime_error
{
public:
    enum Cause
    {
        EndOfFile, // the bytes ended before the value being read was complete
        TooLong,   // a string of 65,536 bytes or more cannot be stored
    };

    explicit CArchiveException(Cause nCause);

    Cause m_nCause;
};

class CArchive
{
public:
    enum Mode
    {
        Load,
        Store,
    };

    // The longest string the 16-bit length can describe.
    static constexpr std::size_t kMaxStringLength = 0xFFFF;

    // A storing archive starts empty; a loading archive reads strBytes.
    explicit CArchive(Mode nMode, std::string_view strBytes = {});
    // A loading archive that takes the bytes over instead of copying them.
    CArchive(Mode nMode, std::string&& strBytes);
    // Fills up to nBytes at p, fewer only where the bytes end; throws what it fails with.
    using Source = std::function<std::size_t(char* p, std::size_t nBytes)>;
    // A loading archive that takes each value's bytes from source when it reads the
    // value: a string goes straight into its own buffer, with no copy of the whole.
    CArchive(Mode nMode, Source source);

    bool IsLoading() const { return m_nMode == Load; }
    bool IsStoring() const { return m_nMode == Store; }

    // Storing. Throws CArchiveException (TooLong) for an oversized string.
    void WriteByte(std::uint8_t nByte);
    void WriteString(std::string_view str);

    // Loading. Throws CArchiveException (EndOfFile) when the bytes run out.
    std::uint8_t ReadByte();
    std::string ReadString();

    CArchive& operator<<(std::string_view str)
    {
        WriteString(str);
        return *this;
    }
    CArchive& operator>>(std::string& str)
    {
        str = ReadString();
        return *this;
    }

    // What a storing archive has collected, or what a loading archive was given
    // (nothing for one that reads from a source).
    const std::string& Bytes() const { return m_strBytes; }
    // How many bytes a loading archive has read so far.
    std::size_t Position() const { return m_nPosition; }

private:
    Mode m_nMode;
    std::string m_strBytes;
    Source m_source;
    std::size_t m_nPosition = 0;
};
