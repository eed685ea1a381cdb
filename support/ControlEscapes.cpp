/*
 * Copies text byte by byte, spelling each control byte as a four-character escape.
 */
#include "ControlEscapes.h"

std::string EscapeControls(std::string_view strText)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string str;
    str.reserve(strText.size());
    for (const char c : strText)
    {
        // Signed chars would make UTF-8 bytes negative and so below 0x20.
        const auto n = static_cast<unsigned char>(c);
        if (n >= 0x20 && n != 0x7F)
        {
            str += c;
            continue;
        }
        str += "\\x";
        str += kHex[n >> 4];
        str += kHex[n & 0xF];
    }
    return str;
}
