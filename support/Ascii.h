#pragma once

#include <string>
#include <string_view>

// Letters, digits and letter case of the ASCII range only, whatever the locale: no
// byte from 0x80 up (code page 1252 or UTF-8) is a letter here or changes case.

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What a C++ identifier starts with: '_' or a letter.
constexpr bool IsIdentifierStart(char c)
{
    return c == '_' || IsAsciiLetter(c);
}

// What a C++ identifier goes on with: '_', a letter or a digit.
constexpr bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || IsAsciiDigit(c);
}

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view str)
{
    std::string strLower(str);
    for (char& c : strLower)
        c = LowerAscii(c);
    return strLower;
}
