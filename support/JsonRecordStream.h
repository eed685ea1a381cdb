#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A fast pass of CJsonReader for one shape of JSON text: an array of flat records, each
// an object whose members are strings or arrays of strings, as a compilation database
// is. It reads a file descriptor in large reads, in memory that does not grow with the
// file, and hands out each record's members as views of their values, copying nothing
// but the strings that hold escapes or characters beyond ASCII (which CJsonReader
// checks and decodes).
//
// What it takes is JSON as CJsonReader takes it: the blanks between tokens, the
// structure to the end of the text, every string's bytes. Anything else, a text of
// another shape (a number, true, false, null, an element that is no object, a record
// larger than kMaxJsonRecordBytes) as well as a text that is no JSON, it leaves to
// CJsonReader as a whole: ForEachRecord then says Other, and the records it handed out
// before stand for nothing, so that the caller reads the text again with CJsonReader,
// which says what and where the fault is.
inline constexpr std::size_t kMaxJsonRecordBytes = 16 * 1024 * 1024;

class CJsonRecordStream
{
public:
    struct CMember
    {
        std::string_view m_strName;
        bool m_bArray = false;
        std::string_view m_strValue;                // a string's value
        std::span<const std::string_view> m_values; // an array's strings
    };
    enum Result
    {
        Whole, // the text is such an array, read to its end
        Other, // it is not (or could not be read): CJsonReader is to read it
    };

    // Reads fd from its current offset; the offsets are counted from there.
    explicit CJsonRecordStream(int fd);
    // Reads a part of the array in fd from the record at the offset nFrom (its "{", which
    // the part before is to confirm) up to the record at nUntil, without moving the
    // descriptor's offset: Whole when the records read end there, after a comma. The
    // part that begins at 0 begins with the array's bracket, the one whose nUntil is
    // UINT64_MAX ends with the array and the text.
    CJsonRecordStream(int fd, std::uint64_t nFrom, std::uint64_t nUntil);

    // The offset of what looks like the start of a record (a "{" after "}" and a comma,
    // blanks between) at nFrom or after it in fd, within a short way; UINT64_MAX when
    // there is none. Only the part that ends there can confirm it.
    static std::uint64_t RecordStartAfter(int fd, std::uint64_t nFrom);

    // Calls visit with each record's offset (of its "{") and its members, in the order
    // of the text; the views are valid during the call.
    Result ForEachRecord(const std::function<void(std::uint64_t, std::span<const CMember>)>& visit);

private:
    enum Step
    {
        Done,  // the record (or the text's end) read
        More,  // the bytes end before it does
        Wrong, // not of the shape, or not JSON
    };
    // Where a string's value is: in the buffer, or in m_decoded.
    struct CPiece
    {
        std::size_t m_nPos = 0;
        std::size_t m_nSize = 0;
        bool m_bDecoded = false;
    };
    struct CRawMember
    {
        CPiece m_name;
        bool m_bArray = false;
        CPiece m_value;           // a string's
        std::size_t m_nFirst = 0; // an array's strings, in m_pieces
        std::size_t m_nCount = 0;
    };

    bool Refill(std::size_t nKeep);
    Step ReadRecord(std::size_t& nPos, bool& bLast);
    void SkipBlanks(std::size_t& nPos) const;

    int m_fd;
    std::int64_t m_nReadAt = -1;         // where pread reads next; -1 for read
    std::uint64_t m_nUntil = UINT64_MAX; // the record the part ends before
    bool m_bInArray = false;             // the part begins with a record
    std::string m_buffer;
    const char* m_pData = nullptr; // m_buffer's bytes
    std::size_t m_nEnd = 0;        // the bytes read into m_buffer
    std::uint64_t m_nBase = 0;     // the offset of m_buffer's first byte
    bool m_bEof = false;

    // The record being read.
    std::string m_decoded;
    std::vector<CRawMember> m_rawMembers;
    std::vector<CPiece> m_pieces;
    std::vector<std::string_view> m_values;
    std::vector<CMember> m_members;
};
