#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A reader of the CMake language as its reference manual defines it: command
// invocations with quoted, unquoted and bracket arguments, line and bracket comments,
// escape sequences, quoted continuations (a backslash before a line break), and line
// breaks as LF or CR LF, after a UTF-8 byte order mark if there is one. It keeps where each piece
// is, so that an editor can insert text between the pieces and leave every other byte as it was; it
// evaluates nothing.

enum class CMakeArgumentKind : std::uint8_t
{
    Unquoted,
    Quoted,
    Bracket,
    // A parenthesis nested inside a command's arguments, as in if((A) OR B): CMake
    // passes it on as an argument of its own.
    OpenParen,
    CloseParen,
};

// A file has many arguments, so they are kept small: positions and lines in 32 bits
// (ReadCMakeFile reads no text of 4 GiB or more).
struct CCMakeArgument
{
    CMakeArgumentKind m_nKind = CMakeArgumentKind::Unquoted;
    std::uint32_t m_nBegin = 0; // the first byte, a quote or bracket included
    std::uint32_t m_nEnd = 0;   // past the last byte
    std::uint32_t m_nLine = 0;  // the line of its first byte, from 1
    // The value as the command receives it, before variable references are evaluated:
    // escape sequences and continuations resolved, the quotes or brackets taken off.
    // It is a part of the text read where it stands there as it is (most arguments
    // do), else one of the file's m_values.
    std::string_view m_strValue;
    // True when the argument holds a variable reference or a generator expression
    // (not in a bracket argument, where nothing is evaluated).
    bool m_bVariable = false;
    bool m_bGeneratorExpression = false;
};

// A comment: "# ..." to the end of its line, or a bracket comment "#[[ ... ]]".
struct CCMakeComment
{
    std::size_t m_nBegin = 0;
    std::size_t m_nEnd = 0; // a line comment ends before its line break
    std::size_t m_nLine = 0;
    bool m_bBracket = false;
};

struct CCMakeCommand
{
    std::string m_strName;    // as written; CMake compares command names ignoring case
    std::string m_strLowered; // the name in lower case
    std::size_t m_nBegin = 0; // the name's first byte
    std::size_t m_nLine = 0;
    std::size_t m_nOpen = 0;    // the '(' after the name
    std::size_t m_nClose = 0;   // the ')' that ends the invocation
    std::size_t m_nEndLine = 0; // the line of that ')'
    std::vector<CCMakeArgument> m_args;
};

// What was read of a text; its arguments' values point into that text and into
// m_values, so the text must stay where it is as long as the file is used. Moved,
// the values stay valid; it is never copied.
struct CCMakeFile
{
    CCMakeFile() = default;
    CCMakeFile(CCMakeFile&&) = default;
    CCMakeFile& operator=(CCMakeFile&&) = default;
    CCMakeFile(const CCMakeFile&) = delete;
    CCMakeFile& operator=(const CCMakeFile&) = delete;

    std::vector<CCMakeCommand> m_commands;
    std::vector<CCMakeComment> m_comments;
    bool m_bCrLf = false;             // the first line break is CR LF
    std::deque<std::string> m_values; // the values that differ from their text
};

// Why a text is no CMake file, at a line.
struct CCMakeSyntaxError
{
    std::size_t m_nLine = 0;
    std::string m_strReason;
};

// Reads strText. False with the first error (an unterminated argument or comment, a
// command without its parentheses, a stray character, an invalid escape sequence, a
// text of 4 GiB or more).
bool ReadCMakeFile(std::string_view strText, CCMakeFile& file, CCMakeSyntaxError& error);
