/*
 * Scans a string once, taking its end as a last separator, and copies out the non-empty pieces.
 */
#include "SplitText.h"

std::vector<std::string> SplitNonEmpty(std::string_view str, char cSeparator)
{
    std::vector<std::string> pieces;
    std::size_t nStart = 0;
    while (nStart <= str.size())
    {
        std::size_t nEnd = str.find(cSeparator, nStart);
        if (nEnd == std::string_view::npos)
            nEnd = str.size();
        if (nEnd > nStart)
            pieces.emplace_back(str.substr(nStart, nEnd - nStart));
        // After the last piece this exceeds size() and ends the loop.
        nStart = nEnd + 1;
    }
    return pieces;
}
