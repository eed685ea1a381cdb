#include "support/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(Clock, SourceDateEpochReplacesTheClock)
{
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("SOURCE_DATE_EPOCH", "794567100", 1);
    EXPECT_EQ(FormatToday(CurrentTime()), "07/03/1995 09:05");
    for (const char* szBad : {"", "12x", "-5", " 1"})
    {
        setenv("SOURCE_DATE_EPOCH", szBad, 1);
        EXPECT_GT(CurrentTime(), 1700000000) << szBad;
    }
    unsetenv("SOURCE_DATE_EPOCH");
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(FormatToday(794567100), "07/03/1995 10:05");
}
