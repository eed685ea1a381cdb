#pragma once

#include <ctime>
#include <string>

// The moment a run takes for <Today>: the clock, or SOURCE_DATE_EPOCH when that
// environment variable holds a decimal number of seconds (reproducible builds).
std::time_t CurrentTime();

// Why SOURCE_DATE_EPOCH cannot be used, naming it: its value is no non-negative
// decimal number of seconds that a time can hold. Empty when it is unset, empty
// or such a number. A command fails on it, as the convention asks, rather than
// take the clock.
std::string SourceDateEpochFault();

// The <Today> text of a moment in local time: "%d/%m/%Y %H:%M".
std::string FormatToday(std::time_t tWhen);

// The date of a moment in local time as ISO 8601 writes it, "YYYY-MM-DD", and its year.
std::string FormatIsoDate(std::time_t tWhen);
std::string FormatYear(std::time_t tWhen);
