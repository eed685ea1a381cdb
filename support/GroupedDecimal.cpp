/*
 * Inserts commas from the right: 1234567, 1234,567, 1,234,567.
 */
#include "GroupedDecimal.h"

std::string GroupedDecimal(std::uint64_t n)
{
    std::string str = std::to_string(n);
    for (std::size_t nPos = str.size(); nPos > 3; nPos -= 3)
        str.insert(nPos - 3, ",");
    return str;
}
