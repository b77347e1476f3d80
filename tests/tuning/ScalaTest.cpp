/*
 * These tests run the Scala reader and writer, parseScala and writeScala, on whole texts, along
 * with the validUtf8 and trimWhitespace helpers they use. Accepted files are checked for their
 * description and each cents value. Rejected files must give the exact German error, including the
 * "Zeile n" line number, which counts every physical line. Round trips feed writeScala output back
 * into parseScala, using scales from buildSystemScale and equalDivisionScale. One test swaps the
 * process-wide C locale and must restore it before any assertion can return. A randomized test
 * checks the promises every accepted result keeps.
 */
#include "tuning/Scala.h"
#include "tuning/TuningSystems.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

namespace brausewind
{
namespace
{

// The byte-order mark that some editors put at the start of a file. Tests prepend it to show it is
// dropped without shifting line numbers.
const std::string bom = "\xEF\xBB\xBF";
// Error texts are compared byte for byte. This one is reported when no description or no count
// line can be found.
const char* const noScala = "Keine Scala-Datei: Beschreibung oder Anzahl fehlt";
// Reported when the last value, the period, is too small: 0.5 cents, 0.0 and a final 1/1 are all
// rejected.
const char* const badPeriod = "Die letzte Stufe (Periode) muss größer als 0 ct sein";

// The cents of the ratio a/b: ratio(3, 2) is about 701.955 and ratio(2, 1) is exactly 1200.
double ratio (double a, double b)
{
    return 1200.0 * std::log2 (a / b);
}

// Text from a user's file as valid UTF-8: whatever is not part of a valid
// sequence becomes U+FFFD, one per byte; a zero byte ends the text.
TEST (Scala, ValidUtf8)
{
    const std::string fffd = "\xEF\xBF\xBD";

    struct Case
    {
        std::string bytes, expected;
    };

    // Each byte outside a valid sequence becomes its own replacement. So a cut-off three-byte
    // sequence leaves two replacements, and a four-byte form above the limit leaves four.
    const Case cases[] = {
        { "Werckmeister III", "Werckmeister III" },
        { "Mittelt\xC3\xB6nig (\xC2\xBC-Komma) \xE2\x80\x93 \xCF\x86 \xF0\x9D\x84\x9E", "Mittelt\xC3\xB6nig (\xC2\xBC-Komma) \xE2\x80\x93 \xCF\x86 \xF0\x9D\x84\x9E" },
        { "Gr\xF6\xDF" "e", "Gr" + fffd + fffd + "e" },                       // Latin-1
        { "ab\xE2\x80", "ab" + fffd + fffd },                                  // cut off at the end
        { "\xC0\x80 \xE0\x80\xAF", fffd + fffd + " " + fffd + fffd + fffd }, // overlong forms
        { "\xED\xA0\x80", fffd + fffd + fffd },                                // a surrogate
        { "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd },                    // above U+10FFFF
        { "\x80x\xBF", fffd + "x" + fffd },                                    // stray continuation bytes
        { std::string ("vor\0nach", 8), "vor" },                               // a zero byte ends the text
    };

    for (const auto& c : cases)
        EXPECT_EQ (validUtf8 (c.bytes.data(), c.bytes.size()), c.expected) << c.bytes;
}

TEST (Scala, TrimWhitespace)
{
    // Whitespace and whole marks are stripped from the front in any mix. At the end only
    // whitespace goes, so a trailing mark stays.
    const std::pair<std::string, std::string> cases[] = {
        { "", "" },
        { " \t\r\n", "" },
        { "  12-TET \r\n", "12-TET" },
        { "\tinner  space\t", "inner  space" },
        { bom + "Werckmeister", "Werckmeister" },
        { " " + bom + "\t" + bom + " x ", "x" },
        { bom + bom, "" },
        { "x" + bom, "x" + bom },
        // Only whole marks go: these characters start with EF BB or EF BC.
        { "\xEF\xBB\xBB" "abc", "\xEF\xBB\xBB" "abc" },
        { " \xEF\xBC\x88" "Tonleiter\xEF\xBC\x89", "\xEF\xBC\x88" "Tonleiter\xEF\xBC\x89" },
        { "\xEF\xBB", "\xEF\xBB" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (trimWhitespace (input), expected) << '"' << input << '"';
}

TEST (Scala, AcceptedTexts)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string description;
        Scale cents;
    };

    // A token containing a period reads as cents; anything else reads as a ratio, and a bare whole
    // number n means n/1, so "2" gives 1200. Text after the first token is ignored, so "5/4/3"
    // gives 5/4. "1e-300/1e-300" is 1, giving 0 cents.
    const Case cases[] = {
        { "cents, a word after a value, negative values", "! file.scl\n!\nMix\n 3\n!\n-20.0\n 150.5 Wort\n100.0\n", "Mix", { -20.0, 150.5, 100.0 } },
        { "ratios and whole numbers", "Just\n4\n3/2\n2\n5/4/3\n3/2\tfifth\n", "Just", { ratio (3, 2), 1200.0, ratio (5, 4), ratio (3, 2) } },
        { "blank first non-comment line is an empty description", "!c\n\n2\n100.\n200.\n", "", { 100.0, 200.0 } },
        { "description trimmed, blank lines skipped", "  Skala  \t\n\n \t\n2\n\n 100.0\n\n2/1\n", "Skala", { 100.0, 1200.0 } },
        { "count with trailing text", "d\n2 Stufen\n1.5\n700.\n", "d", { 1.5, 700.0 } },
        { "count with trailing letters", "d\n2abc\n0.0\n700.\n", "d", { 0.0, 700.0 } },
        { "lines after the last value are not read", "d\n1\n1200.0\nkein Wert\n3/0\n", "d", { 1200.0 } },
        { "comments between values", "d\n2\n!1/0\n100.0\n! x\n0.6\n", "d", { 100.0, 0.6 } },
        { "mark then description", bom + "Werckmeister III\n1\n2/1\n", "Werckmeister III", { 1200.0 } },
        { "mark then comment", bom + "! werck.scl\nWerckmeister III\n1\n2/1\n", "Werckmeister III", { 1200.0 } },
        { "no final line end", "d\n1\n2/1", "d", { 1200.0 } },
        { "signs, exponents and hex like strtod", "d\n4\n+100.0\n1.5e2\n0x10/0x8\n1e3.\n", "d", { 100.0, 150.0, 1200.0, 1000.0 } },
        { "tiny ratio that still has a pitch", "d\n2\n1e-300/1e-300\n2/1\n", "d", { 0.0, 1200.0 } },
    };

    for (const auto& c : cases)
    {
        // Attaches the case name to every failure raised inside this loop iteration.
        SCOPED_TRACE (c.what);
        const auto result = parseScala (c.text);
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.description, c.description);
        // This is an ASSERT so that the element loop below never reads past the end of
        // result.cents.
        ASSERT_EQ (result.cents.size(), c.cents.size());

        for (size_t i = 0; i < c.cents.size(); ++i)
            EXPECT_NEAR (result.cents[i], c.cents[i], 1e-9) << "value " << i;
    }
}

TEST (Scala, LineEndingsCrLfAndLfAgree)
{
    // The values must equal buildSystemScale (4) exactly, not just nearly, since EXPECT_EQ
    // compares the vectors element by element.
    const std::string lf = "! werck.scl\n!\nWerckmeister III\n 12\n!\n 90.225\n 192.18\n 294.135\n 390.225\n 498.045\n"
                           " 588.27\n 696.09\n 792.18\n 888.27\n 996.09\n 1092.18\n 2/1\n";
    std::string crlf;

    // Every LF becomes CRLF, so the reader must drop a CR before each line end. A lone CR is not a
    // line end: "d\r12\r100.0\r" is rejected.
    for (const char c : lf)
        crlf += c == '\n' ? std::string ("\r\n") : std::string (1, c);

    const auto a = parseScala (lf);
    const auto b = parseScala (crlf);
    ASSERT_TRUE (a.ok);
    ASSERT_TRUE (b.ok);
    EXPECT_EQ (a.description, b.description);
    EXPECT_EQ (a.cents, b.cents);
    EXPECT_EQ (a.cents, buildSystemScale (4));
}

TEST (Scala, MarkBeforeCommentReadsLikePlainFile)
{
    const std::string plain = "! kirnberger.scl\nKirnberger III\n3\n100.0\n200.0\n2/1\n";
    // A mark in front of a leading comment line must not turn that line into a description.
    const auto withMark = parseScala (bom + plain);
    const auto without = parseScala (plain);
    ASSERT_TRUE (withMark.ok) << withMark.error;
    EXPECT_EQ (withMark.description, without.description);
    EXPECT_EQ (withMark.cents, without.cents);

    // Line numbers still count the marked first line.
    EXPECT_EQ (parseScala (bom + "!c\nd\n2\nx\n").error, "Zeile 4: \"x\" ist kein gültiges Verhältnis");
}

TEST (Scala, RejectedTexts)
{
    struct Case
    {
        std::string text;
        std::string error;
    };

    const std::string count = "Anzahl der Stufen fehlt oder ist ungültig";
    const Case cases[] = {
        { "", noScala },
        { "\n\n", noScala },
        { "! nur\n! Kommentare\n", noScala },
        { "Beschreibung\n", noScala },
        { "Beschreibung\n\n \t\n\r\n", noScala },
        { "d\r12\r100.0\r", noScala },
        { bom, noScala },
        { "!c\nd\n0\n", "Zeile 3: " + count },
        { "!c\nd\n-3\n", "Zeile 3: " + count },
        { "!c\nd\n4097\n", "Zeile 3: " + count },
        { "!c\nd\nzwölf\n", "Zeile 3: " + count },
        { "!c\nd\n99999999999999999999\n", "Zeile 3: " + count },
        { "!c\nd\n-99999999999999999999\n", "Zeile 3: " + count },
        { "!c\nd\n4294967297\n", "Zeile 3: " + count },
        { "!c\nd\n+\n", "Zeile 3: " + count },
        { "!c\nd\n0x10\n", "Zeile 3: " + count },
        { "d\n\n\n \t\nx\n", "Zeile 5: " + count },
        { "d\n12\n100.0\n200.0\n300.0\n400.0\n500.0\n600.0\n700.0\n800.0\n900.0\n1000.0\n1100.0\n",
          "Es sind 12 Stufen angekündigt, aber nur 11 vorhanden" },
        { "d\n4096\n", "Es sind 4096 Stufen angekündigt, aber nur 0 vorhanden" },
        { "d\n2\n100.0\n0.4\n", badPeriod },
        { "d\n1\n0.5\n", badPeriod },
        { "d\n1\n0.0\n", badPeriod },
        { "d\n2\n700.0\n-1200.0\n", badPeriod },
        { "d\n2\n1/1\n1/1\n", badPeriod },
        { "d\n2\n3/0\n", "Zeile 3: \"3/0\" ist kein gültiges Verhältnis" }, // the first failure wins
    };

    for (const auto& c : cases)
    {
        const auto result = parseScala (c.text);
        EXPECT_FALSE (result.ok) << c.text;
        EXPECT_EQ (result.error, c.error) << c.text;
    }
}

TEST (Scala, RejectedValues)
{
    struct Case
    {
        const char* line;
        const char* token;
        bool cents; // which message: cents or ratio
    };

    // The reported token is the line's first word, so "Cent.100 mehr" names only "Cent.100". A "!"
    // after leading spaces is read as a value, not a comment.
    const Case cases[] = {
        { "3/0", "3/0", false },
        { "0/1", "0/1", false },
        { "-3/2", "-3/2", false },
        { "3/-2", "3/-2", false },
        { "x", "x", false },
        { "/2", "/2", false },
        { "2/", "2/", false },
        { "nan", "nan", false },
        { "inf", "inf", false },
        { "1e400", "1e400", false },
        { "1e300/1e-300", "1e300/1e-300", false },
        { "1e-300/1e300", "1e-300/1e300", false },
        { "  ! 3/2", "!", false },
        { "a.b", "a.b", true },
        { ".", ".", true },
        { "-.", "-.", true },
        { "inf.", "inf.", true },
        { "-inf.0", "-inf.0", true },
        { "nan.", "nan.", true },
        { "1e999.", "1e999.", true },
        { "Cent.100 mehr", "Cent.100", true },
    };

    for (const auto& c : cases)
    {
        const std::string text = "! test.scl\nd\n 2\n!\n 100.0\n" + std::string (c.line) + "\n2/1\n";
        const auto result = parseScala (text);
        const std::string expected = std::string ("Zeile 6: \"") + c.token + "\""
                                   + (c.cents ? " ist kein Cent-Wert" : " ist kein gültiges Verhältnis");
        EXPECT_FALSE (result.ok) << c.line;
        EXPECT_EQ (result.error, expected) << c.line;
    }
}

TEST (Scala, LargestCountIsAccepted)
{
    // 4096 is the largest accepted count. The values are 1.0 to 4096.0 cents, so the period is
    // 4096.0.
    std::string text = "Riesig\n4096\n";

    for (int i = 1; i <= 4096; ++i)
        text += std::to_string (i) + ".0\n";

    const auto result = parseScala (text);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.cents.size(), 4096u);
    EXPECT_EQ (result.cents.back(), 4096.0);
}

TEST (Scala, WritesTwelveEqual)
{
    // The writer emits two comment lines, the description, the count after one space, a "!" line,
    // then each value after one space with five decimals.
    const std::string expected = "! Brausewind (Morvik Soft)\n!\n12-TET\n 12\n!\n"
                                 " 100.00000\n 200.00000\n 300.00000\n 400.00000\n 500.00000\n 600.00000\n"
                                 " 700.00000\n 800.00000\n 900.00000\n 1000.00000\n 1100.00000\n 1200.00000\n";
    EXPECT_EQ (writeScala ("12-TET", equalDivisionScale (12, 1200.0)), expected);
}

TEST (Scala, WritesFiveDecimalsRoundedWithSign)
{
    // Values are rounded to five decimals (0.123456 gives 0.12346), and the minus sign is kept.
    const auto text = writeScala ("x", { -20.0, 701.9550008653874, 0.123456, 1e6 / 3.0 });
    EXPECT_EQ (text, "! Brausewind (Morvik Soft)\n!\nx\n 4\n!\n -20.00000\n 701.95500\n 0.12346\n 333333.33333\n");
}

TEST (Scala, EmptyScaleIsWrittenButNotReadBack)
{
    const auto text = writeScala ("leer", {});
    EXPECT_EQ (text, "! Brausewind (Morvik Soft)\n!\nleer\n 0\n!\n");
    EXPECT_EQ (parseScala (text).error, "Zeile 4: Anzahl der Stufen fehlt oder ist ungültig");
}

TEST (Scala, EveryFixedSystemSurvivesWriteAndRead)
{
    // Systems 1 to 22 are the ones with fixed scales. The tolerance is half a unit of the fifth
    // decimal, plus a little slack.
    for (int system = 1; system <= 22; ++system)
    {
        const auto scale = buildSystemScale (system);
        const std::string name = tuningSystemInfo (system).name;
        const auto result = parseScala (writeScala (name, scale));

        ASSERT_TRUE (result.ok) << "system " << system << ": " << result.error;
        EXPECT_EQ (result.description, name);
        ASSERT_EQ (result.cents.size(), scale.size());

        for (size_t i = 0; i < scale.size(); ++i)
            EXPECT_NEAR (result.cents[i], scale[i], 5.000001e-6) << "system " << system << " value " << i;
    }
}

TEST (Scala, DescriptionsThatWouldBreakTheFileStillReadBack)
{
    // Line breaks in a description become spaces, so "\r\n" turns into two spaces, and trailing
    // ones are trimmed. A leading "!" survives as description text. A leading mark is lost on
    // reading.
    const std::pair<std::string, std::string> cases[] = {
        { "!wichtig – Werckmeister III", "!wichtig – Werckmeister III" },
        { "zwei\nZeilen", "zwei Zeilen" },
        { "mit\r\nCRLF\r", "mit  CRLF" },
        { "Ende\n", "Ende" },
        { "", "" },
        { bom + "!x", "!x" },
    };

    for (const auto& [description, readBack] : cases)
    {
        const auto result = parseScala (writeScala (description, { 100.0, 1200.0 }));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.description, readBack);
        EXPECT_EQ (result.cents, (Scale { 100.0, 1200.0 }));
    }
}

TEST (Scala, IgnoresTheGlobalLocale)
{
    // The setup script installs de_DE.UTF-8; without a decimal-comma locale
    // this test could prove nothing, so it fails rather than pass unseen.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    const char* const commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German" };
    bool switched = false;

    for (const auto* name : commaLocales)
        if (std::setlocale (LC_ALL, name) != nullptr && std::localeconv()->decimal_point == std::string (","))
        {
            switched = true;
            break;
        }

    if (! switched)
    {
        // The old locale is restored before FAIL, which returns from the test at once.
        std::setlocale (LC_ALL, previous.c_str());
        FAIL() << "no locale with a decimal comma installed (tools/setup-debian.sh makes de_DE.UTF-8)";
    }

    const auto result = parseScala ("d\n2\n150.5\n1200.25\n");
    const auto text = writeScala ("d", { 100.5 });
    // Restored before any ASSERT, because ASSERT_TRUE returns early and would leave the comma
    // locale in place for later tests.
    std::setlocale (LC_ALL, previous.c_str());

    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.cents, (Scale { 150.5, 1200.25 }));
    EXPECT_NE (text.find (" 100.50000\n"), std::string::npos);
}

// Garbage in any shape: never a crash, and an accepted result always keeps its promises.
TEST (Scala, ArbitraryBytesNeverBreakTheInvariants)
{
    // The pieces cover line ends, comment marks, signs, counts at and past the limit, special
    // words, a lone first byte of the mark, a zero byte and an overflowing number.
    const std::string pieces[] = { "\n", "\r", "\r\n", " ", "\t", "!", ".", "/", "-", "+", "0", "1", "2", "3", "7",
                                   "12", "4096", "4097", "1200.0", "0.4", "e", "e308", "inf", "nan", "0x", "x", "\xEF\xBB\xBF",
                                   "\xEF", std::string (1, '\0'), "99999999999999999999" };
    const size_t numPieces = sizeof (pieces) / sizeof (pieces[0]);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;

    // An xorshift step from a fixed seed, so any failure can be reproduced.
    auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };

    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        // Each round joins 0 to 39 pieces, so the empty text is included.
        const auto length = next() % 40;

        for (std::uint64_t i = 0; i < length; ++i)
            text += pieces[next() % numPieces];

        const auto result = parseScala (text);

        if (result.ok)
        {
            // An accepted result has no error, 1 to maxScaleSteps values, all of them finite, and
            // a period above minPeriodCents. A rejected result always carries a message.
            ASSERT_TRUE (result.error.empty());
            ASSERT_GE (result.cents.size(), 1u);
            ASSERT_LE (result.cents.size(), (size_t) maxScaleSteps);
            ASSERT_GT (result.cents.back(), minPeriodCents);

            for (const double c : result.cents)
                ASSERT_TRUE (std::isfinite (c)) << text;
        }
        else
        {
            ASSERT_FALSE (result.error.empty()) << text;
        }
    }
}

} // namespace
} // namespace brausewind
