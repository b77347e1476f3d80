#pragma once

// Numbers in text as the C library's strtod and strtol (base 10) read them in
// the "C" locale: the same on every platform and whatever locale or C runtime
// is in use (Windows' msvcrt reads no hexadecimal, "inf" or "nan").

#include <cstddef>
#include <string_view>

namespace brausewind
{

struct CNumber
{
    double value = 0.0;
    std::size_t length = 0; // bytes read, leading white space included; 0 when nothing converted
};

struct CInteger
{
    long long value = 0;
    std::size_t length = 0;
};

/** strtod: white space, a sign, then a decimal or 0x hexadecimal number, "inf",
    "infinity" or "nan" with an optional "(chars)", case-insensitive. Too large
    gives +-infinity, too small 0 or a subnormal value. */
CNumber readCDouble (std::string_view text) noexcept;

/** strtol with base 10: white space, a sign, digits; saturates beyond +-2^63. */
CInteger readCInteger (std::string_view text) noexcept;

} // namespace brausewind
