#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads at most nMax bytes from the start of the file at strPath into strBytes.
// Returns 0, or the errno of the failed open or read. The file is opened without
// blocking, so that a named pipe without a writer cannot hang the program; a pipe
// with a writer is read to its end.
//
// With PipeWriter::Wait a named pipe that has no writer yet is waited for: it is read
// from the moment its writer opens it until that writer closes it (for a text the user
// names on a command line, fed by another command that may start later). pnSize, when
// given, receives the size of a regular file, -1 for anything without one.
enum class PipeWriter
{
    NoWait,
    Wait,
};
int ReadFileStart(const std::string& strPath, std::size_t nMax, std::string& strBytes,
                  PipeWriter writer = PipeWriter::NoWait, std::int64_t* pnSize = nullptr);

// A file opened as ReadFileStart opens it, read from its start in pieces that the
// caller sizes: for a reader that knows from the first bytes how many more it wants,
// and reads them straight to where they go.
class CFileStart
{
public:
    CFileStart() = default;
    CFileStart(const CFileStart&) = delete;
    CFileStart& operator=(const CFileStart&) = delete;
    ~CFileStart();

    // Returns 0, or the errno of the failed open.
    int Open(const std::string& strPath, PipeWriter writer = PipeWriter::NoWait);
    // The size of a regular file, -1 for anything without one.
    std::int64_t Size() const { return m_nSize; }
    // Reads nBytes into p, fewer only where the file ends; nRead receives how many
    // came. Returns 0, or the errno of the failed read.
    int Read(char* p, std::size_t nBytes, std::size_t& nRead);
    // One read of at most nBytes: nRead is 0 only at the end of the file.
    int ReadSome(char* p, std::size_t nBytes, std::size_t& nRead);
    // Closes the file; the destructor does it too.
    void Close();

private:
    int m_fd = -1;
    std::int64_t m_nSize = -1;
};

// Reads standard input as ReadFileStart reads a pipe: to its end or nMax bytes.
int ReadStandardInput(std::size_t nMax, std::string& strBytes);
