// The editor's number, frequency and note texts, in any locale.

#include "editor/Formatters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

using namespace brausewind;

namespace
{

// Holds every text expectation in one place so the locale test can repeat them unchanged under a
// decimal-comma locale.
void expectAllTexts()
{
    // Every expected text uses a comma and no thousands grouping (1200,0). With 0 decimals the
    // table expects 386.3137 to read 386,314 while 1200.0 reads 1200.
    const struct { double value; int decimals; const char* text; } decimals[] = {
        { 1200.0, 1, "1200,0" },
        { 261.6255653, 2, "261,63" },
        { 701.955, 3, "701,955" },
        { -13.686, 1, "-13,7" },
        { 0.04, 1, "0,0" },
        { 386.3137, 0, "386,314" },
        { 1200.0, 0, "1200" },
    };

    for (const auto& c : decimals)
        EXPECT_EQ (formatDecimalComma (c.value, c.decimals), juce::String (c.text)) << c.value << " / " << c.decimals;

    // Below 1000 Hz the text has two decimals in Hz; from 1000 Hz it has three decimals in kHz, so
    // 12345.6 Hz is 12.3456 kHz and reads 12,346.
    const struct { double hz; const char* text; } frequencies[] = {
        { 261.6255653, "261,63 Hz" },
        { 999.994, "999,99 Hz" },
        { 999.996, "1000,00 Hz" }, // decided before rounding
        { 1000.0, "1,000 kHz" },
        { 12345.6, "12,346 kHz" },
        { 0.5, "0,50 Hz" },
    };

    for (const auto& c : frequencies)
        EXPECT_EQ (formatFrequency (c.hz), juce::String (c.text)) << c.hz;

    // The octave is note / 12 - 1, so 60 is C4 and 0 is C-1. Notes outside 0 to 127 give an empty
    // name.
    const struct { int note; const char* name; } notes[] = {
        { 60, "C4" }, { 66, "F#4" }, { 0, "C-1" }, { 127, "G9" }, { 69, "A4" }, { 128, "" }, { -1, "" },
    };

    for (const auto& c : notes)
        EXPECT_EQ (noteName (c.note), juce::String (c.name)) << c.note;

    EXPECT_EQ (infoSeparator, juce::String::fromUTF8 ("  \xc2\xb7  "));
    // The length counts characters, not bytes: two spaces, one multibyte character and two spaces.
    EXPECT_EQ (infoSeparator.length(), 5);
}
} // namespace

TEST (Formatters, DecimalCommaFrequenciesAndNoteNames)
{
    expectAllTexts();
}

TEST (Formatters, BlackKeysByPitchClassAlsoBelowZero)
{
    // The pitch class wraps negative notes upwards: -1 is class 11 (white), while -2 is class 10
    // and -11 is class 1 (both black).
    const struct { int note; bool black; } cases[] = {
        { 61, true }, { 70, true }, { 60, false }, { 64, false }, { -1, false }, { -2, true }, { -11, true }, { 127, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isBlackKey (c.note), c.black) << c.note;
}

TEST (Formatters, ALocaleWithADecimalCommaChangesNothing)
{
    // Both the C library's and the C++ library's global locale, as a host may set them.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    const auto previousCpp = std::locale();
    bool switched = false;

   #if defined(_WIN32)
    // MinGW's C++ library has no named locales: a decimal-comma facet stands in
    // for one, and the C library takes Windows' German locale.
    struct CommaPoint : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    std::locale::global (std::locale (std::locale::classic(), new CommaPoint));
    // The facet locale has no name, so setting it as global leaves the C library alone, and the C
    // library's locale is switched separately.
    switched = std::setlocale (LC_ALL, "German") != nullptr;
   #else
    // std::locale throws runtime_error for a name it does not know, so the first installed
    // spelling wins. Setting a named global locale also sets the C library's locale.
    for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
    {
        try
        {
            std::locale::global (std::locale (name));
            switched = true;
            break;
        }
        catch (const std::runtime_error&)
        {
        }
    }
   #endif

    // The setup script generates de_DE.UTF-8; without it this test would prove nothing.
    ASSERT_TRUE (switched) << "no locale with a decimal comma is installed (tools/setup-debian.sh generates de_DE.UTF-8)";
    // Confirms that the C library's locale also uses a comma, so both libraries are under test
    // when the texts are checked.
    ASSERT_EQ (std::string (std::localeconv()->decimal_point), ",");

    expectAllTexts();

    // Restores the C++ global locale first, then the C library's locale, so each one ends as it
    // was before the test.
    std::locale::global (previousCpp);
    std::setlocale (LC_ALL, previous.c_str());
}

TEST (Formatters, CapitalsKeepTheirUmlautsInEveryLocale)
{
    // ß becomes SS, so the capitals can be longer than the text. The Greek φ becomes Φ, and
    // digits, punctuation and ÷ stay as they are.
    const struct { const char* text; const char* capitals; } cases[] = {
        { "Pythagoräisch", "PYTHAGORÄISCH" },
        { "Mitteltönig (¼-Komma)", "MITTELTÖNIG (¼-KOMMA)" },
        { "Türck's", "TÜRCK'S" },
        { "Naturtonreihe 8–16", "NATURTONREIHE 8–16" },
        { "Goldene Stufen (φ)", "GOLDENE STUFEN (Φ)" },
        { "Große Terz", "GROSSE TERZ" },
        { "Ærø, café, ÿ", "ÆRØ, CAFÉ, Ÿ" },
        { "Dvořák, Łódź", "DVOŘÁK, ŁÓDŹ" },
        { "ÄÖÜ 12 ÷ 3", "ÄÖÜ 12 ÷ 3" },
    };

    const std::string previous = std::setlocale (LC_ALL, nullptr);

   #if defined(_WIN32)
    const char* const german = "German"; // the name Windows' C runtime knows
   #else
    const char* const german = "de_DE.UTF-8";
   #endif

    // The C locale first, then German. A locale that cannot be set is reported and skipped, so the
    // other one still runs.
    for (const auto* locale : { "C", german })
    {
        if (std::setlocale (LC_ALL, locale) == nullptr)
        {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }

        for (const auto& c : cases)
            EXPECT_EQ (toUpperCaseGerman (juce::String::fromUTF8 (c.text)), juce::String::fromUTF8 (c.capitals))
                << c.text << " in " << locale;
    }

    std::setlocale (LC_ALL, previous.c_str());
}
