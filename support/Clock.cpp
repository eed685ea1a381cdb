#include "Clock.h"

#include <cerrno>
#include <cstdlib>

std::time_t CurrentTime()
{
    if (const char* szEpoch = std::getenv("SOURCE_DATE_EPOCH"); szEpoch && *szEpoch)
    {
        bool bDigits = true;
        for (const char* p = szEpoch; *p; ++p)
            bDigits = bDigits && *p >= '0' && *p <= '9';
        char* pEnd = nullptr;
        errno = 0;
        const long long nSeconds = std::strtoll(szEpoch, &pEnd, 10);
        if (bDigits && errno == 0 && *pEnd == '\0')
            return static_cast<std::time_t>(nSeconds);
    }
    return std::time(nullptr);
}

std::string FormatToday(std::time_t tWhen)
{
    std::tm tmLocal{};
    localtime_r(&tWhen, &tmLocal);
    char szText[64];
    const std::size_t n = std::strftime(szText, sizeof szText, "%d/%m/%Y %H:%M", &tmLocal);
    return std::string(szText, n);
}

namespace
{

std::string FormatLocal(std::time_t tWhen, const char* szFormat)
{
    std::tm tmLocal{};
    localtime_r(&tWhen, &tmLocal);
    char szText[64];
    const std::size_t n = std::strftime(szText, sizeof szText, szFormat, &tmLocal);
    return std::string(szText, n);
}

} // namespace

std::string FormatIsoDate(std::time_t tWhen)
{
    return FormatLocal(tWhen, "%Y-%m-%d");
}

std::string FormatYear(std::time_t tWhen)
{
    return FormatLocal(tWhen, "%Y");
}
