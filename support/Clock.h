#pragma once

#include <ctime>
#include <string>

// The moment a run takes for <Today>: the clock, or SOURCE_DATE_EPOCH when that
// environment variable holds a decimal number of seconds (reproducible builds).
std::time_t CurrentTime();

// The <Today> text of a moment in local time: "%d/%m/%Y %H:%M".
std::string FormatToday(std::time_t tWhen);

// The date of a moment in local time as ISO 8601 writes it, "YYYY-MM-DD", and its year.
std::string FormatIsoDate(std::time_t tWhen);
std::string FormatYear(std::time_t tWhen);
