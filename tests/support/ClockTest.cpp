/*
 * Checks that SOURCE_DATE_EPOCH overrides the time CurrentTime returns and that FormatToday
 * follows the local time zone, both set through process-wide environment variables.
 */
#include "support/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

TEST(Clock, SourceDateEpochReplacesTheClock)
{
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("SOURCE_DATE_EPOCH", "794567100", 1);
    EXPECT_EQ(FormatToday(CurrentTime()), "07/03/1995 09:05");
    EXPECT_EQ(SourceDateEpochFault(), "");
    // Unusable values leave the clock, and a command that asks is told why.
    for (const char* szBad : {"", "12x", "-5", " 1", "1.5", "99999999999999999999"})
    {
        setenv("SOURCE_DATE_EPOCH", szBad, 1);
        EXPECT_GT(CurrentTime(), 1700000000) << szBad;
        // An empty value counts as unset, so it alone gives no fault text.
        EXPECT_EQ(SourceDateEpochFault(),
                  *szBad ? "SOURCE_DATE_EPOCH is \"" + std::string(szBad) +
                               "\", not a number of seconds since 1970 (digits 0 to 9 only)"
                         : "")
            << szBad;
    }
    unsetenv("SOURCE_DATE_EPOCH");
    // POSIX offsets count westward, so CET-1 is an hour ahead of UTC and 09:05 becomes 10:05.
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(FormatToday(794567100), "07/03/1995 10:05");
}
