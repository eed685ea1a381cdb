#include "generator/engine/TemplateStops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

// The stops of strText byte by byte, as TemplateStops.h defines them.
std::vector<std::size_t> StopsOf(const std::string& strText, bool bHigh, bool bKeepCrLf)
{
    std::vector<std::size_t> stops;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(strText[i]);
        const bool bKeptFeed = c == '\n' && bKeepCrLf && i > 0 && strText[i - 1] == '\r';
        if (c == '<' || (c == '\n' && !bKeptFeed) || (bHigh && c >= 0x80))
            stops.push_back(i);
    }
    return stops;
}

// Walks strText with a scanner, going on with Next() from each stop and, every so
// often, jumping ahead with Find() as the writer does past a variable's name; each
// answer must be the first stop at or after where the search starts. Returns the
// first wrong answer's description, empty where there is none.
template <class Stops>
std::string Walk(const std::string& strText, bool bKeepCrLf, const std::vector<std::size_t>& stops,
                 std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    const auto expected = [&](std::size_t nFrom)
    {
        const auto it = std::lower_bound(stops.begin(), stops.end(), nFrom);
        return it == stops.end() ? strText.size() : *it;
    };
    Stops scan(strText.data(), strText.size(), bKeepCrLf);
    std::size_t nFrom = 0;
    for (std::size_t i = scan.Find(0);;)
    {
        if (i != expected(nFrom))
            return "from " + std::to_string(nFrom) + ": " + std::to_string(i) + " instead of " +
                   std::to_string(expected(nFrom));
        if (i >= strText.size())
            return {};
        if (random() % 4 == 0)
        {
            nFrom = i + 1 + random() % 80;
            i = scan.Find(nFrom);
        }
        else
        {
            nFrom = i + 1;
            i = scan.Next();
        }
    }
}

} // namespace

// Both forms of the scan (the portable one and the one the build uses) find every stop
// and no other byte: texts of every length around the blocks' edges, of '<', line
// feeds, CR LF pairs (a CR at the end of one block before the line feed that starts
// the next), lone CRs, NULs and high bytes, with and without high bytes as stops and
// CR LF kept, going on from each stop or jumping ahead.
TEST(TemplateStops, BothFormsFindEveryStopAndNoOther)
{
    std::mt19937 random(1995);
    const char bytes[] = {'<', '\n', '\r', 'x', '>', '\x80', '\xff', '\0'};
    for (std::size_t nSize = 0; nSize < 300; ++nSize)
        for (int nCase = 0; nCase < 20; ++nCase)
        {
            std::string strText(nSize, 'a');
            // From a few stops to one in almost every byte.
            const unsigned nEvery = 1 + random() % 20;
            for (char& c : strText)
                if (random() % nEvery == 0)
                    c = bytes[random() % std::size(bytes)];
            for (const bool bKeepCrLf : {false, true})
            {
                const std::uint32_t nSeed = random();
                const auto where = [&](bool bHigh)
                {
                    return std::to_string(nSize) + " bytes, high bytes " +
                           (bHigh ? "stop" : "pass") + ", CR LF " + (bKeepCrLf ? "kept" : "stops");
                };
                const std::vector<std::size_t> stops = StopsOf(strText, false, bKeepCrLf);
                const std::vector<std::size_t> highStops = StopsOf(strText, true, bKeepCrLf);
                ASSERT_EQ(Walk<CWordStops<false>>(strText, bKeepCrLf, stops, nSeed), "")
                    << "word scan, " << where(false);
                ASSERT_EQ(Walk<CWordStops<true>>(strText, bKeepCrLf, highStops, nSeed), "")
                    << "word scan, " << where(true);
                ASSERT_EQ(Walk<CTemplateStops<false>>(strText, bKeepCrLf, stops, nSeed), "")
                    << "the build's scan, " << where(false);
                ASSERT_EQ(Walk<CTemplateStops<true>>(strText, bKeepCrLf, highStops, nSeed), "")
                    << "the build's scan, " << where(true);
            }
        }
}
