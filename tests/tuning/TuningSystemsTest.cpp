/*
 * These tests check the table of tuning systems and the scale builders. Names are pinned byte for
 * byte. Descriptions must be single valid UTF-8 lines, and the step sizes they quote must match
 * the computed scales. The tests also cover tuningSystemInfo's clamping, equalDivisionScale,
 * ratiosToCents and buildSystemScale for each system. A system number is also the row index in
 * tuningSystemTable; rows 1 to 22 have fixed scales, and the rest build empty ones. Each scale is
 * ascending cents that start one step above 0 and end on the period.
 */
#include "tuning/TuningSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace brausewind
{
namespace
{

// The names double as the choice texts of the "system" parameter: hosts and
// saved automation see them, so they are pinned byte for byte.
TEST (TuningSystems, NamesInParameterOrder)
{
    // The array is sized by numTuningSystems, so extra names fail to compile. A missing name
    // leaves a null pointer, which EXPECT_STREQ reports.
    const char* const names[numTuningSystems] = {
        "Gleichstufig (frei)", "Reine Stimmung (5-Limit)", "Pythagoräisch", "Mitteltönig (¼-Komma)",
        "Werckmeister III", "Kirnberger III", "Vallotti", "Naturtonreihe 8–16", "Naturtonreihe 16–32",
        "Untertonreihe 16–8", "Partch 43", "Bohlen-Pierce (rein)", "Bohlen-Pierce (13 ED3)", "Carlos Alpha",
        "Carlos Beta", "Carlos Gamma", "Slendro", "Pelog", "Maqam Rast", "Maqam Bayati", "22 Shruti",
        "Safi al-Din (17)", "Goldene Stufen (φ)", "Scala-Datei", "Eigene (bearbeitet)",
    };

    for (int i = 0; i < numTuningSystems; ++i)
        EXPECT_STREQ (tuningSystemTable[i].name, names[i]) << "row " << i;
}

bool isValidUtf8 (const std::string& s)
{
    for (size_t i = 0; i < s.size();)
    {
        const auto c = (unsigned char) s[i];
        // The lead byte sets the sequence length: 110xxxxx gives 2 bytes, 1110xxxx gives 3 and
        // 11110xxx gives 4. A stray continuation byte gives 0, which means invalid. For example,
        // 0xC3 >> 5 is 6, so 2 bytes.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;

        // This also rejects a sequence cut off by the end of the string.
        if (length == 0 || i + length > s.size())
            return false;

        for (size_t j = 1; j < length; ++j)
            if (((unsigned char) s[i + j] >> 6) != 0x2)
                return false;

        i += length;
    }

    return true;
}

TEST (TuningSystems, DescriptionsAreSingleGermanLines)
{
    for (int i = 0; i < numTuningSystems; ++i)
    {
        const std::string description = tuningSystemTable[i].description;
        EXPECT_FALSE (description.empty()) << "row " << i;
        EXPECT_EQ (description.find_first_of ("\r\n"), std::string::npos) << "row " << i;
        EXPECT_TRUE (isValidUtf8 (description)) << "row " << i;
        EXPECT_TRUE (isValidUtf8 (tuningSystemTable[i].name)) << "row " << i;
    }

    struct Mention
    {
        int row;
        const char* text;
    };

    // Each pair requires its text somewhere in that row's description.
    const Mention mentions[] = {
        { 5, "Kirnberger" }, { 5, "Bach" },   { 5, "C–E" },   { 10, "Partch" }, { 10, "43" }, { 10, "11-Limit" },
        { 13, "Carlos" },    { 14, "Carlos" }, { 15, "Carlos" },
    };

    for (const auto& m : mentions)
        EXPECT_NE (std::strstr (tuningSystemTable[m.row].description, m.text), nullptr) << "row " << m.row << ": " << m.text;

}

// A description that names a step size names the size of the row's own step,
// to one decimal with a decimal comma.
TEST (TuningSystems, DescriptionsGiveTheStepOfTheirOwnScale)
{
    const auto germanCents = [] (double cents)
    {
        // Rounds to tenths, then splits off the last digit behind a comma: 146.304 gives 1463
        // tenths, which becomes "146,3 ct".
        const long tenths = std::lround (cents * 10.0);
        return std::to_string (tenths / 10) + "," + std::to_string (tenths % 10) + " ct";
    };

    // In an equal-step scale, the first entry is one step.
    const auto step = [] (int row) { return buildSystemScale (row).front(); };

    EXPECT_EQ (tuningSystemTable[12].description, "Duodezime 3/1 in 13 gleiche Schritte zu " + germanCents (step (12)));
    EXPECT_EQ (tuningSystemTable[22].description,
               "Makrotonal: jeder Schritt ist das Verhältnis des goldenen Schnitts, " + germanCents (step (22)));

    // The three scales without an octave: their author, then the same words.
    const std::string words = ": ohne Oktave, gleiche Schritte zu ";
    const std::string alpha = tuningSystemTable[13].description;
    // The author prefix is taken from row 13, up to the shared words, and rows 14 and 15 must
    // repeat it. If the words are missing, find returns npos and substr keeps the whole text.
    const auto author = alpha.substr (0, alpha.find (words));
    EXPECT_NE (author.find ("Carlos"), std::string::npos) << alpha;

    for (const int row : { 13, 14, 15 })
        EXPECT_EQ (tuningSystemTable[row].description, author + words + germanCents (step (row))) << "row " << row;
}

TEST (TuningSystems, InfoClampsIndex)
{
    // Indices out of range clamp to the first and last rows, and row 24 is the last of the 25.
    EXPECT_EQ (&tuningSystemInfo (-3), &tuningSystemTable[0]);
    EXPECT_EQ (&tuningSystemInfo (40), &tuningSystemTable[24]);
    EXPECT_EQ (&tuningSystemInfo (17), &tuningSystemTable[17]);
}

TEST (TuningSystems, EqualDivisionClampsAndEndsOnPeriod)
{
    struct Case
    {
        int n;
        double period;
        size_t count;
        double step;
    };

    // n is clamped to 1..96. For n ≤ 0 the whole period is a single step, and 200 becomes 96 steps
    // of 12.5 cents.
    const Case cases[] = {
        { 0, 1200.0, 1, 1200.0 },   { -5, 700.0, 1, 700.0 },    { 200, 1200.0, 96, 12.5 },
        { 7, 1200.0, 7, 1200.0 / 7 }, { 13, 1901.955, 13, 146.304230769 }, { 96, 1200.0, 96, 12.5 },
    };

    for (const auto& c : cases)
    {
        const auto scale = equalDivisionScale (c.n, c.period);
        ASSERT_EQ (scale.size(), c.count) << "n " << c.n;
        EXPECT_NEAR (scale.back(), c.period, 1e-9) << "n " << c.n;

        for (size_t i = 0; i < scale.size(); ++i)
            EXPECT_NEAR (scale[i], c.step * (double) (i + 1), 1e-6) << "n " << c.n << " entry " << i;
    }
}

TEST (TuningSystems, RatiosToCents)
{
    // 1/1 gives 0 and 2/3 gives a negative value. 2147483647/1 is just under 2^31, so it comes to
    // about 31 octaves within 1e-3.
    const auto scale = ratiosToCents ({ { 3, 2 }, { 2, 1 }, { 1, 1 }, { 2, 3 }, { 2147483647, 1 } });
    ASSERT_EQ (scale.size(), 5u);
    EXPECT_NEAR (scale[0], 701.955001, 1e-6);
    EXPECT_EQ (scale[1], 1200.0);
    EXPECT_EQ (scale[2], 0.0);
    EXPECT_NEAR (scale[3], -701.955001, 1e-6);
    EXPECT_NEAR (scale[4], 1200.0 * 31.0, 1e-3);
    EXPECT_TRUE (ratiosToCents ({}).empty());
}

TEST (TuningSystems, FixedScales)
{
    struct Probe
    {
        size_t index;
        double cents;
    };

    struct Case
    {
        int system;
        size_t count;
        double period;
        std::vector<Probe> probes;
    };

    // 1200 · log2 (3), the period of the systems that repeat at 3/1 instead of the octave.
    const double twelfth = 1901.955001;
    // Each case lists the system, its entry count, its last entry (the period), and probed
    // entries. Systems 13 to 15 and 22 have one entry, which is their step and their period.
    const Case cases[] = {
        { 1, 12, 1200.0, { { 0, 111.731285 }, { 3, 386.313714 }, { 6, 701.955001 } } },
        { 2, 12, 1200.0, { { 0, 90.225 }, { 3, 407.820003 }, { 5, 611.730005 } } },
        { 3, 12, 1200.0, { { 0, 76.049 }, { 3, 386.314 }, { 10, 1082.892 } } },
        { 4, 12, 1200.0, { { 0, 90.225 }, { 1, 192.18 }, { 10, 1092.18 } } },
        { 5, 12, 1200.0, { { 1, 193.157 }, { 3, 386.314 }, { 10, 1088.269 } } },
        { 6, 12, 1200.0, { { 0, 94.135 }, { 6, 698.045 }, { 10, 1090.225 } } },
        { 7, 8, 1200.0, { { 0, 203.910002 }, { 1, 386.313714 }, { 2, 551.317942 }, { 3, 701.955001 }, { 4, 840.527662 }, { 5, 968.825906 }, { 6, 1088.268715 } } },
        { 8, 16, 1200.0, { { 0, 104.955410 }, { 15, 1200.0 } } },
        { 9, 8, 1200.0, { { 0, 111.731285 }, { 3, 498.044999 } } },
        { 10, 43, 1200.0, { { 0, 21.506290 }, { 24, 701.955001 }, { 40, 1146.727057 } } },
        { 11, 13, twelfth, { { 0, 133.237575 }, { 1, 301.846520 } } },
        { 12, 13, twelfth, { { 0, 146.304231 }, { 6, 1024.129616 } } },
        { 13, 1, 77.965, {} },
        { 14, 1, 63.833, {} },
        { 15, 1, 35.099, {} },
        { 16, 5, 1200.0, { { 0, 231.0 }, { 3, 955.0 } } },
        { 17, 7, 1200.0, { { 0, 120.0 }, { 2, 539.0 }, { 5, 943.0 } } },
        { 18, 7, 1200.0, { { 1, 350.0 }, { 5, 1050.0 } } },
        { 19, 7, 1200.0, { { 0, 150.0 }, { 4, 800.0 } } },
        { 20, 22, 1200.0, { { 0, 90.225 }, { 7, 407.820003 }, { 12, 701.955001 } } },
        { 21, 17, 1200.0, { { 2, 203.91 }, { 9, 701.955 }, { 15, 1176.54 } } },
        { 22, 1, 833.090296, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("system " + std::to_string (c.system));
        const auto scale = buildSystemScale (c.system);
        ASSERT_EQ (scale.size(), c.count);
        EXPECT_NEAR (scale.back(), c.period, 1e-5);

        for (const auto& p : c.probes)
            EXPECT_NEAR (scale[p.index], p.cents, 1e-5) << "entry " << p.index;

        for (size_t i = 1; i < scale.size(); ++i)
            EXPECT_LT (scale[i - 1], scale[i]) << "entry " << i;

        EXPECT_GT (scale.front(), 0.0);
        EXPECT_GT (scale.back(), minPeriodCents);
    }
}

TEST (TuningSystems, SystemsWithoutFixedScaleAreEmpty)
{
    // Systems without fixed scales, and numbers outside 1..22, give an empty vector.
    for (const int system : { -1, 0, 23, 24, 25, 1000 })
        EXPECT_TRUE (buildSystemScale (system).empty()) << "system " << system;
}

} // namespace
} // namespace brausewind
