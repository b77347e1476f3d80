// Scala reader: any byte string either parses into a usable scale or is
// rejected with a message, and what is accepted survives writeScala.

#include "tuning/Scala.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

bool isTrimmed (const std::string& s)
{
    auto blank = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return s.empty() || (! blank (s.front()) && ! blank (s.back()));
}

bool allFinite (const brausewind::Scale& scale)
{
    for (auto v : scale)
        if (! std::isfinite (v))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace brausewind;

    const std::string text (reinterpret_cast<const char*> (data), size);
    const auto result = parseScala (text);

    if (! result.ok)
    {
        check (! result.error.empty(), "a rejected text carries a message");
        return 0;
    }

    check (result.error.empty(), "an accepted text carries no message");
    check (! result.cents.empty() && result.cents.size() <= (size_t) maxScaleSteps, "1 to 4096 values");
    check (result.cents.back() > minPeriodCents, "the period is above 0.5 cents");
    check (isTrimmed (result.description), "the description is trimmed");
    check (result.description.find ('\n') == std::string::npos, "the description is one line");

    // Non-finite values (an overflowing "1e999." or a ratio "inf/inf") are read
    // as written; only finite scales are expected to come back from text. A
    // description starting with "!" comes back as a comment, and a period that
    // rounds to 0.50000 is no period: the format cannot carry these.
    if (! allFinite (result.cents) || (! result.description.empty() && result.description.front() == '!')
        || result.cents.back() < minPeriodCents + 0.5e-5)
        return 0;

    const auto again = parseScala (writeScala (result.description, result.cents));
    check (again.ok, "a written scale is accepted back");
    // A CR inside the description may be written as a space: it must not end the line.
    auto crAsSpace = [] (std::string d)
    {
        for (auto& c : d)
            c = c == '\r' ? ' ' : c;
        return d;
    };
    check (crAsSpace (again.description) == crAsSpace (result.description), "the description comes back");
    check (again.cents.size() == result.cents.size(), "the count comes back");

    for (size_t i = 0; i < result.cents.size(); ++i)
    {
        const auto v = result.cents[i];
        // Five decimals are written; far above 1e15 the double itself is coarser.
        const auto tolerance = 0.5e-5 + std::abs (v) * 1.0e-15;
        check (std::abs (again.cents[i] - v) <= tolerance, "the values come back to five decimals");
    }

    return 0;
}
