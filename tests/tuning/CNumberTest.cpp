// Scala values are read as the C library's strtod reads them in the "C" locale,
// on every platform. The table states what strtod gives; where the C library is
// glibc, each case is also checked against strtod itself.

#include "tuning/CNumber.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace brausewind;

namespace
{
// Used as expected values in the table; NaN rows are compared through sameDouble, because a NaN
// never compares equal to itself.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One row per input text: the double readCDouble must return and how many characters it must
// consume. A length of 0 marks text that holds no number, and then the value is 0.0.
struct DoubleCase
{
    std::string text;
    double value;
    std::size_t length;
};

// Each row must match strtod exactly, in both value and consumed length. "1e" consumes only "1",
// because an exponent needs a digit. "0x" reads as the lone "0" with length 1. "1e-400" underflows
// to 0.0 but still consumes all 6 characters. "nan(x-1)" stops after "nan", since '-' may not
// appear inside the parentheses.
const DoubleCase doubleCases[] = {
    { "100.0", 100.0, 5 },
    { "150.5 Quinte", 150.5, 5 },
    { "-20.0", -20.0, 5 },
    { "+7.25", 7.25, 5 },
    { "5.", 5.0, 2 },
    { ".5", 0.5, 2 },
    { "-.5", -0.5, 3 },
    { ".", 0.0, 0 },
    { "a.b", 0.0, 0 },
    { "", 0.0, 0 },
    { "+", 0.0, 0 },
    { "-.", 0.0, 0 },
    { "--5", 0.0, 0 },
    { "+-5", 0.0, 0 },
    { "- 5", 0.0, 0 },
    { " \t\v\f\r\n12.5", 12.5, 10 },
    { "1.5e2", 150.0, 5 },
    { "1E-2", 0.01, 4 },
    { "1e", 1.0, 1 },
    { "1e+", 1.0, 1 },
    { "1e3.", 1000.0, 3 },
    { "12abc", 12.0, 2 },
    { "1,5", 1.0, 1 },
    { "3/2", 3.0, 1 },
    { "0.1", 0.1, 3 },
    { "701.9550008653874", 701.9550008653874, 17 },
    { "2.2250738585072011e-308", 2.2250738585072011e-308, 23 },
    { "1e-320", 1e-320, 6 },
    { "1e-400", 0.0, 6 },
    { "-1e-400", -0.0, 7 },
    { "0.0000000001e-320", 0.0, 17 },
    { "1e400", inf, 5 },
    { "-1e400", -inf, 6 },
    { "1" + std::string (400, '0') + ".", inf, 402 },
    { "0." + std::string (400, '0') + "1e500", 1e99, 407 },
    { "0x10", 16.0, 4 },
    { "0X1f", 31.0, 4 },
    { "-0x8", -8.0, 4 },
    { "0x1.8p1", 3.0, 7 },
    { "0x.8", 0.5, 4 },
    { "0x1p-2", 0.25, 6 },
    { "0x1p", 1.0, 3 },
    { "0x1P+3", 8.0, 6 },
    { "0x", 0.0, 1 },
    { "0x.", 0.0, 1 },
    { "0xg", 0.0, 1 },
    { "0x-1", 0.0, 1 },
    { "0x1p99999", inf, 9 },
    { "0x1p-99999", 0.0, 10 },
    { "inf", inf, 3 },
    { "-INF", -inf, 4 },
    { "Infinity", inf, 8 },
    { "infin", inf, 3 },
    { "inf.", inf, 3 },
    { "in", 0.0, 0 },
    { "nan", nan, 3 },
    { "NaN.", nan, 3 },
    { "nan(x_1)", nan, 8 },
    { "nan(x", nan, 3 },
    { "nan(x-1)", nan, 3 },
    { "na", 0.0, 0 },
};

// The integer counterpart of DoubleCase, for readCInteger.
struct IntegerCase
{
    std::string text;
    long long value;
    std::size_t length;
};

// Reading is base 10 only, so "0x10" stops after the "0" with length 1. Text beyond the range
// saturates to the long long limits while every digit is still consumed.
const IntegerCase integerCases[] = {
    { "12", 12, 2 },
    { "12abc", 12, 2 },
    { "+5", 5, 2 },
    { "-3", -3, 2 },
    { "\v\f 4096", 4096, 7 },
    { "0012", 12, 4 },
    { "1.5", 1, 1 },
    { "0x10", 0, 1 },
    { "", 0, 0 },
    { "-", 0, 0 },
    { "+-1", 0, 0 },
    { "zwölf", 0, 0 },
    { "9223372036854775807", 9223372036854775807LL, 19 },
    { "99999999999999999999", std::numeric_limits<long long>::max(), 20 },
    { "-99999999999999999999", std::numeric_limits<long long>::min(), 21 },
};

// Two NaNs of any kind match. Zeros must also agree in sign, so the -0.0 that "-1e-400" gives is
// told apart from 0.0.
bool sameDouble (double a, double b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);
    return a == b && std::signbit (a) == std::signbit (b);
}
} // namespace

TEST (CNumber, ReadsDoublesAsStrtod)
{
    for (const auto& [text, value, length] : doubleCases)
    {
        const auto read = readCDouble (text);
        EXPECT_TRUE (sameDouble (read.value, value)) << '"' << text << "\" gives " << read.value;
        EXPECT_EQ (read.length, length) << '"' << text << '"';

#if defined(__GLIBC__)
        // On glibc each row is also run through strtod itself, so the table and the C library
        // cannot drift apart unnoticed. end - text.c_str() is the length strtod consumed.
        char* end = nullptr;
        const double expected = std::strtod (text.c_str(), &end);
        EXPECT_TRUE (sameDouble (read.value, expected)) << '"' << text << "\": strtod gives " << expected;
        EXPECT_EQ (read.length, (std::size_t) (end - text.c_str())) << '"' << text << '"';
#endif
    }
}

TEST (CNumber, ReadsIntegersAsStrtol)
{
    for (const auto& [text, value, length] : integerCases)
    {
        const auto read = readCInteger (text);
        EXPECT_EQ (read.value, value) << '"' << text << '"';
        EXPECT_EQ (read.length, length) << '"' << text << '"';

#if defined(__GLIBC__) && defined(__LP64__)
        // This comparison is only compiled where long is 64 bits like long long, so the saturating
        // rows meet the same limits in strtol.
        char* end = nullptr;
        EXPECT_EQ (read.value, std::strtol (text.c_str(), &end, 10)) << '"' << text << '"';
        EXPECT_EQ (read.length, (std::size_t) (end - text.c_str())) << '"' << text << '"';
#endif
    }
}

// Values in every shape strtod knows, read the same on every platform.
TEST (CNumber, RoundsLikeStrtodOverManyValues)
{
    // A fixed seed keeps every run identical, and next is an xorshift step over the 64-bit state.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto next = [&state] { state ^= state << 13; state ^= state >> 7; state ^= state << 17; return state; };

    for (int i = 0; i < 20000; ++i)
    {
        double original;
        const auto bits = next();
        // Random bits are copied straight into a double, so every exponent is sampled, subnormals
        // included. Infinities and NaNs are skipped.
        std::memcpy (&original, &bits, sizeof original);

        if (! std::isfinite (original))
            continue;

        char decimal[64], hex[64];
        // "%.17g" prints enough significant digits for any double to read back exactly, and "%a"
        // prints the same value in hex. Both texts must return the original value.
        std::snprintf (decimal, sizeof decimal, "%.17g", original);
        std::snprintf (hex, sizeof hex, "%a", original);

        EXPECT_EQ (readCDouble (decimal).value, original) << decimal;
        EXPECT_EQ (readCDouble (hex).value, original) << hex;
    }
}

#if defined(__GLIBC__)
// Texts put together from the pieces strtod and strtol care about, checked against
// them: the table above cannot think of every mix.
TEST (CNumber, MatchesTheCLibraryOnComposedTexts)
{
    // These fragments are joined at random into texts that strtod and strtoll might treat
    // differently: prefixes, signs, exponents, whitespace, the special words, parentheses, and
    // runs of digits long enough to overflow.
    const char* const pieces[] = { "0", "1", "9", "0x", "0X", "x", ".", "e", "E", "p", "+", "-", " ", "\t", "\v",
                                   "inf", "INF", "inity", "nan", "(", "_a1", ")", "a", "F", "00000000000000000000",
                                   "99999999999999999999", "e400", "e-400", "p9999", "p-9999", "4.9e-324", "\n" };
    constexpr std::size_t numPieces = sizeof (pieces) / sizeof (pieces[0]);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    int mismatches = 0;

    // The loop stops after ten mismatches, so one fault does not flood the output.
    for (int i = 0; i < 200000 && mismatches < 10; ++i)
    {
        std::string text;

        // Each text takes 1 to 6 pieces, counted from the state before the first step. Each step
        // is a linear congruential update, and the piece is picked from the high bits, which vary
        // more than the low ones.
        for (int j = 0, count = 1 + (int) (state % 6); j < count; ++j)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            text += pieces[(state >> 33) % numPieces];
        }

        char* end = nullptr;
        const double expected = std::strtod (text.c_str(), &end);
        const auto read = readCDouble (text);

        if (! sameDouble (read.value, expected) || read.length != (std::size_t) (end - text.c_str()))
        {
            ++mismatches;
            ADD_FAILURE() << '"' << text << "\": strtod gives " << expected << ", read " << read.value;
        }

        // The same text is checked against strtoll in base 10, reusing end for the consumed
        // length.
        const long long expectedInteger = std::strtoll (text.c_str(), &end, 10);
        const auto integer = readCInteger (text);

        if (integer.value != expectedInteger || integer.length != (std::size_t) (end - text.c_str()))
        {
            ++mismatches;
            ADD_FAILURE() << '"' << text << "\": strtoll gives " << expectedInteger << ", read " << integer.value;
        }
    }
}
#endif
