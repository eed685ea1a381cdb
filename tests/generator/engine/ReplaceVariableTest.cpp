/*
 * Tests ReplaceVariable in two ways: against a table of worked results, and against a slow, simple
 * substitution on thousands of random texts. The table fixes what the edge cases mean; the random
 * run looks for inputs on which the two implementations part.
 */
#include "generator/engine/ReplaceVariable.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

// The substitution as first described: rebuild the whole text at each occurrence
// and go on after the inserted value. The one-pass version must agree with it.
void RebuildingReplace(std::string& strText, const std::string& strVariable,
                       const std::string& strValue)
{
    const std::size_t V = strVariable.size();
    const std::size_t W = strValue.size();
    // An empty value keeps the variable in the text instead of deleting it. An empty variable
    // would match everywhere, and since text and position would grow together, the loop would
    // never end.
    if (V == 0 || W == 0)
        return;
    std::size_t p = 0;
    while (p + V <= strText.size())
    {
        if (strText.compare(p, V, strVariable) == 0)
        {
            strText = strText.substr(0, p) + strValue + strText.substr(p + V);
            // Stepping over the value keeps it from being matched again: "aaa" with "aa" to "a"
            // becomes "aa" with p at 1, where no full match fits any more.
            p += W;
        }
        else
            ++p;
    }
}

struct CReplaceCase
{
    const char* szText;
    const char* szVariable;
    const char* szValue;
    const char* szExpected;
};

const CReplaceCase s_cases[] = {
    {"// <Today>", "<Today>", "07/03/1995 09:05", "// 07/03/1995 09:05"},
    {"<ClassName>", "<ClassName>", "CItem", "CItem"},
    {"<Today><Today>", "<Today>", "D", "DD"},
    {"<classname> <ClassName", "<ClassName>", "CItem", "<classname> <ClassName"},
    {"a<ParentClassName>b", "<ParentClassName>", "", "a<ParentClassName>b"},
    {"<Schema>", "", "x", "<Schema>"},
    {"<Cl", "<ClassName>", "CItem", "<Cl"},
    // An inserted value is not scanned again, not even where it forms a new match.
    {"<ClassName>", "<ClassName>", "<ClassName>", "<ClassName>"},
    {"<<ClassName>ClassName>", "<ClassName>", "", "<<ClassName>ClassName>"},
    {"<<ClassName>ClassName>", "<ClassName>", "X", "<XClassName>"},
    {"aaaa", "aa", "b", "bb"},
    {"aaa", "aa", "a", "aa"},
};

} // namespace

TEST(ReplaceVariable, GivesTheDescribedResults)
{
    for (const CReplaceCase& c : s_cases)
    {
        std::string strText = c.szText;
        ReplaceVariable(strText, c.szVariable, c.szValue);
        EXPECT_EQ(strText, c.szExpected) << "text " << c.szText << ", variable " << c.szVariable;
    }
}

TEST(ReplaceVariable, AgreesWithRebuildingTheTextAtEachOccurrence)
{
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    // Four letters and variables of at most three make matches and overlaps frequent; lengths
    // start at 0, so empty variables and values occur too.
    const std::string alphabet = "ab<>";
    auto randomText = [&](std::size_t nMax)
    {
        std::string str(random() % (nMax + 1), ' ');
        for (char& c : str)
            c = alphabet[random() % alphabet.size()];
        return str;
    };
    for (int i = 0; i < 5000; ++i)
    {
        const std::string strText = randomText(40);
        const std::string strVariable = randomText(3);
        const std::string strValue = randomText(4);
        std::string strFast = strText;
        std::string strSlow = strText;
        ReplaceVariable(strFast, strVariable, strValue);
        RebuildingReplace(strSlow, strVariable, strValue);
        ASSERT_EQ(strFast, strSlow)
            << "text " << strText << ", variable " << strVariable << ", value " << strValue;
    }
}
