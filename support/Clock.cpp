/*
 * Picks the moment a run uses as now and turns moments into local-time text. CurrentTime and
 * SourceDateEpochFault both rest on ReadSourceDateEpoch, so a non-empty value is reported as a
 * fault exactly when CurrentTime would pass it over for the clock. CurrentTime reports nothing
 * itself, so a caller that must not fall back has to ask for the fault.
 */
#include "Clock.h"

#include <cerrno>
#include <cstdlib>

namespace
{

// The last second of the year 9999, the last one whose date has four digits.
constexpr long long kLastEpochSecond = 253402300799;

// Refuses the leading spaces and signs that strtoll would accept, so "-1" and "+5" fail. An empty
// text passes, which is why callers test for that first.
bool AllDigits(const char* szText)
{
    for (const char* p = szText; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// The seconds of SOURCE_DATE_EPOCH; false when it is unset, empty, no number or
// past the year 9999.
bool ReadSourceDateEpoch(std::time_t& tWhen)
{
    const char* szEpoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!szEpoch || !*szEpoch || !AllDigits(szEpoch))
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long long nSeconds = std::strtoll(szEpoch, &pEnd, 10);
    // The cast to time_t and back catches a type too narrow for the value: with 32 bits,
    // 4294967296 would not come back the same.
    if (errno != 0 || *pEnd != '\0' || nSeconds > kLastEpochSecond ||
        static_cast<long long>(static_cast<std::time_t>(nSeconds)) != nSeconds)
        return false;
    tWhen = static_cast<std::time_t>(nSeconds);
    return true;
}

} // namespace

std::time_t CurrentTime()
{
    std::time_t tWhen = 0;
    if (ReadSourceDateEpoch(tWhen))
        return tWhen;
    return std::time(nullptr);
}

std::string SourceDateEpochFault()
{
    const char* szEpoch = std::getenv("SOURCE_DATE_EPOCH");
    std::time_t tWhen = 0;
    if (!szEpoch || !*szEpoch || ReadSourceDateEpoch(tWhen))
        return {};
    // Digits that were still refused are too large: 253402300800 ends here, while "12a" gets the
    // message below.
    if (AllDigits(szEpoch))
        return "SOURCE_DATE_EPOCH is \"" + std::string(szEpoch) +
               "\", past the year 9999 (at most " + std::to_string(kLastEpochSecond) + ")";
    return "SOURCE_DATE_EPOCH is \"" + std::string(szEpoch) +
           "\", not a number of seconds since 1970 (digits 0 to 9 only)";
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
