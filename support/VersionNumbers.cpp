/*
 * Strips the leading zeros from each dotted part in one pass over the text, where bPartStart says
 * that nothing of the current part is written yet.
 */
#include "VersionNumbers.h"

std::string VersionNumbers(std::string_view strVersion)
{
    std::string str;
    bool bPartStart = true;
    for (std::size_t i = 0; i < strVersion.size(); ++i)
    {
        const char ch = strVersion[i];
        if (ch == '.')
        {
            // An empty part before a dot becomes 0: ".5" gives "0.5".
            if (bPartStart)
                str += '0';
            str += ch;
            bPartStart = true;
            continue;
        }
        // A zero that leads a part of more digits goes.
        if (bPartStart && ch == '0' && i + 1 < strVersion.size() && strVersion[i + 1] != '.')
            continue;
        str += ch;
        bPartStart = false;
    }
    return str;
}
