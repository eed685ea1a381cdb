/*
 * Checks the number of single-character edits between two strings, empty ones included.
 */
#include "support/EditDistance.h"

#include <gtest/gtest.h>

TEST(EditDistanceTest, CountsInsertionsDeletionsAndReplacements)
{
    // Swapped letters cost two edits, as in hlep; kitten takes two replacements and one insertion.
    const struct
    {
        const char* a;
        const char* b;
        std::size_t nDistance;
    } cases[] = {
        {"", "", 0},          {"class", "class", 0}, {"", "help", 4},          {"clss", "class", 1},
        {"class", "clss", 1}, {"hlep", "help", 2},   {"kitten", "sitting", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditDistance(c.a, c.b), c.nDistance) << c.a << " " << c.b;
}
