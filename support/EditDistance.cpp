#include "EditDistance.h"

#include <algorithm>
#include <vector>

std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // One row of the table at a time: row[j] is the distance from a's first i
    // characters to b's first j.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t nDiagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t nAbove = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, nDiagonal + (a[i - 1] != b[j - 1])});
            nDiagonal = nAbove;
        }
    }
    return row[b.size()];
}

std::string_view NearestWord(std::string_view strGiven, std::span<const std::string_view> words)
{
    std::string_view strNearest;
    std::size_t nBest = 3;
    for (std::string_view strWord : words)
    {
        const std::size_t nDistance = EditDistance(strGiven, strWord);
        if (nDistance < nBest)
        {
            nBest = nDistance;
            strNearest = strWord;
        }
    }
    return strNearest;
}
