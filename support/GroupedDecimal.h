#pragma once

#include <cstdint>
#include <string>

// A count as people read it in messages: decimal digits in groups of three between
// commas ("65,536" for 65536).
std::string GroupedDecimal(std::uint64_t n);
