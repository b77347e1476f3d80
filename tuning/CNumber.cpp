#include "CNumber.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace brausewind
{

namespace
{
    // isspace of the "C" locale.
    bool isCSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    int hexValue (char c) noexcept
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // White space, then an optional sign: where both readers start. Returns
    // the position after them.
    std::size_t skipSpaceAndSign (std::string_view text, bool& negative) noexcept
    {
        std::size_t i = 0;

        while (i < text.size() && isCSpace (text[i]))
            ++i;

        negative = false;

        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';

        return i;
    }

    // A digit, or a point followed by one: where a number starts.
    bool startsNumber (std::string_view text, bool hex) noexcept
    {
        const auto digit = [hex] (char c) { return hex ? hexValue (c) >= 0 : isDigit (c); };
        return ! text.empty() && (digit (text[0]) || (text[0] == '.' && text.size() > 1 && digit (text[1])));
    }

    // from_chars reports a number beyond the range of double without a value; strtod
    // gives infinity above it and 0 below it. Which side is told by the position of
    // the first non-zero digit against the point, moved by the exponent.
    bool isAboveRange (std::string_view number, bool hex) noexcept
    {
        long long order = 0;
        bool seenNonZero = false, afterPoint = false;
        std::size_t i = 0;

        for (; i < number.size(); ++i)
        {
            const char c = number[i];

            if (c == '.')
            {
                afterPoint = true;
                continue;
            }

            const int digit = hex ? hexValue (c) : (isDigit (c) ? c - '0' : -1);

            if (digit < 0)
                break;

            if (! seenNonZero && digit != 0)
                seenNonZero = true;

            if (seenNonZero && ! afterPoint)
                ++order;
            else if (! seenNonZero && afterPoint)
                --order;
        }

        long long exponent = 0;

        if (i + 1 < number.size())
        {
            bool negative = false;
            std::size_t j = i + 1;

            if (number[j] == '+' || number[j] == '-')
                negative = number[j++] == '-';

            for (; j < number.size() && isDigit (number[j]); ++j)
                exponent = exponent < 100000000 ? exponent * 10 + (number[j] - '0') : exponent;

            if (negative)
                exponent = -exponent;
        }

        // One hexadecimal digit is four binary ones, and the exponent counts binary places.
        return (hex ? order * 4 : order) + exponent > 0;
    }
} // namespace

CNumber readCDouble (std::string_view text) noexcept
{
    bool negative = false;
    const std::size_t start = skipSpaceAndSign (text, negative);

    const std::string_view rest = text.substr (start);
    const bool hex = rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')
                  && startsNumber (rest.substr (2), true);
    const std::string_view number = hex ? rest.substr (2) : rest;

    // from_chars would take a second sign; strtod does not.
    if (number.empty() || number[0] == '+' || number[0] == '-')
        return {};

    double value = 0.0;
    const auto [end, error] = std::from_chars (number.data(), number.data() + number.size(), value,
                                               hex ? std::chars_format::hex : std::chars_format::general);

    if (error == std::errc::invalid_argument)
        return {};

    if (error == std::errc::result_out_of_range)
        value = isAboveRange (std::string_view (number.data(), (std::size_t) (end - number.data())), hex)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;

    return { negative ? -value : value, (std::size_t) (end - text.data()) };
}

CInteger readCInteger (std::string_view text) noexcept
{
    bool negative = false;
    std::size_t i = skipSpaceAndSign (text, negative);

    if (i == text.size() || ! isDigit (text[i]))
        return {};

    constexpr auto largest = std::numeric_limits<long long>::max();
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? (unsigned long long) largest + 1 : (unsigned long long) largest;

    for (; i < text.size() && isDigit (text[i]); ++i)
        magnitude = magnitude > (limit - (unsigned) (text[i] - '0')) / 10 ? limit : magnitude * 10 + (unsigned) (text[i] - '0');

    const long long value = negative ? (magnitude == limit ? std::numeric_limits<long long>::min() : -(long long) magnitude)
                                     : (long long) magnitude;
    return { value, i };
}

} // namespace brausewind
