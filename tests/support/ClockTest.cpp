#include "support/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

TEST(Clock, SourceDateEpochReplacesTheClock)
{
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("SOURCE_DATE_EPOCH", "794567100", 1);
    EXPECT_EQ(FormatToday(CurrentTime()), "07/03/1995 09:05");
    EXPECT_EQ(SourceDateEpochFault(), "");
    // Unusable values leave the clock, and a command that asks is told why.
    // A number too large to be a date is told as that, not as no number.
    const std::string strNoNumber = "\", not a number of seconds since 1970 (digits 0 to 9 only)";
    const std::string strTooLate = "\", past the year 9999 (at most 253402300799)";
    const std::pair<const char*, std::string> cases[] = {
        {"", ""},
        {"12x", strNoNumber},
        {"-5", strNoNumber},
        {" 1", strNoNumber},
        {"1.5", strNoNumber},
        {"99999999999999999999", strTooLate},
        {"253402300800", strTooLate},
    };
    for (const auto& [szBad, strEnd] : cases)
    {
        setenv("SOURCE_DATE_EPOCH", szBad, 1);
        EXPECT_GT(CurrentTime(), 1700000000) << szBad;
        EXPECT_EQ(SourceDateEpochFault(),
                  *szBad ? "SOURCE_DATE_EPOCH is \"" + std::string(szBad) + strEnd : "")
            << szBad;
    }
    setenv("SOURCE_DATE_EPOCH", "253402300799", 1);
    EXPECT_EQ(FormatToday(CurrentTime()), "31/12/9999 23:59");
    unsetenv("SOURCE_DATE_EPOCH");
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(FormatToday(794567100), "07/03/1995 10:05");
}
