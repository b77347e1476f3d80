/*
 * Holds the German name and description of each tuning system, indexed by the same number that
 * buildSystemScale takes. It also builds each system's scale as the cents of steps 1 to N, the
 * last entry being the period, which is the input form of Tuning::setSteps. Scales come from
 * frequency ratios, equal divisions, harmonic series or literal cent values. Rows 0, 23 and 24 get
 * an empty scale here.
 */
#include "TuningSystems.h"

#include <cmath>
#include <initializer_list>

namespace brausewind
{

// Row order is the system number: row 23 is the .scl file and row 24 the edited scale, matching
// scalaFileSystem and customSystem.
const TuningSystemInfo tuningSystemTable[numTuningSystems] = {
    { "Gleichstufig (frei)",
      "Periode in gleich große Schritte geteilt: 12 = normales Klavier, 24 = Vierteltöne, 5 oder 7 = makrotonal" },
    { "Reine Stimmung (5-Limit)",
      "Ptolemäisch-reine Intervalle aus 2, 3 und 5: schwebungsfreie Terzen und Quinten in C" },
    { "Pythagoräisch",
      "Nur aus reinen Quinten (3/2) gebaut: strahlende Quinten, scharfe Terzen" },
    { "Mitteltönig (¼-Komma)",
      "Renaissance: reine große Terzen, dafür eine Wolfsquinte" },
    { "Werckmeister III",
      "Barocke wohltemperierte Stimmung (1691): jede Tonart klingt anders" },
    { "Kirnberger III",
      "Johann Philipp Kirnberger, Schüler von Johann Sebastian Bach: wohltemperiert mit reiner großer Terz C–E" },
    { "Vallotti",
      "Wohltemperiert mit sechs gleich verkleinerten Quinten (18. Jh.)" },
    { "Naturtonreihe 8–16",
      "Obertöne 8 bis 16 als Tonleiter: 7. und 11. Naturton deutlich neben dem Klavier" },
    { "Naturtonreihe 16–32",
      "Obertöne 16 bis 32: sechzehn ungleiche Schritte, oben immer enger" },
    { "Untertonreihe 16–8",
      "Spiegelbild der Naturtonreihe: Untertöne 16/16 bis 16/8" },
    { "Partch 43",
      "Harry Partch: reine 43-Ton-Leiter im 11-Limit" },
    { "Bohlen-Pierce (rein)",
      "13 reine Stufen in der Duodezime 3/1 statt der Oktave" },
    { "Bohlen-Pierce (13 ED3)",
      "Duodezime 3/1 in 13 gleiche Schritte zu 146,3 ct" },
    { "Carlos Alpha",
      "Wendy Carlos: ohne Oktave, gleiche Schritte zu 78,0 ct" },
    { "Carlos Beta",
      "Wendy Carlos: ohne Oktave, gleiche Schritte zu 63,8 ct" },
    { "Carlos Gamma",
      "Wendy Carlos: ohne Oktave, gleiche Schritte zu 35,1 ct" },
    { "Slendro",
      "Gamelan, fünf fast gleich große Schritte (Mittelwerte javanischer Instrumente)" },
    { "Pelog",
      "Gamelan, sieben ungleiche Schritte (Mittelwerte javanischer Instrumente)" },
    { "Maqam Rast",
      "Arabisch: Terz und Septime einen Viertelton tiefer" },
    { "Maqam Bayati",
      "Arabisch: zweite Stufe einen Viertelton tiefer" },
    { "22 Shruti",
      "Indische Teilung der Oktave in 22 Shrutis (reine Verhältnisse)" },
    { "Safi al-Din (17)",
      "Persisch-arabische 17-Ton-Leiter aus reinen Quinten (13. Jh.)" },
    { "Goldene Stufen (φ)",
      "Makrotonal: jeder Schritt ist das Verhältnis des goldenen Schnitts, 833,1 ct" },
    { "Scala-Datei",
      "Eigene Tonleiter aus einer .scl-Datei (Scala-Archiv: über 5000 Stimmungen)" },
    { "Eigene (bearbeitet)",
      "Von dir bearbeitete Stufen: Doppelklick auf eine Taste der Stufenleiste" },
};

const TuningSystemInfo& tuningSystemInfo (int index) noexcept
{
    // Out-of-range indices clamp to the nearest end: -3 reads row 0, and anything at or past
    // numTuningSystems reads the last row.
    if (index < 0)
        index = 0;
    else if (index >= numTuningSystems)
        index = numTuningSystems - 1;

    return tuningSystemTable[index];
}

Scale equalDivisionScale (int n, double periodCents)
{
    // An n below 1 becomes 1, giving a one-entry scale that holds only the period.
    n = n < 1 ? 1 : (n > maxEqualDivisions ? maxEqualDivisions : n);

    Scale scale;
    scale.reserve ((std::size_t) n);

    for (int i = 1; i <= n; ++i)
        scale.push_back (((double) i * periodCents) / (double) n);

    return scale;
}

Scale ratiosToCents (const std::vector<std::pair<int, int>>& ratios)
{
    Scale scale;
    scale.reserve (ratios.size());

    for (const auto& [numerator, denominator] : ratios)
        scale.push_back (1200.0 * std::log2 ((double) numerator / (double) denominator));

    return scale;
}

namespace
{
    // Takes harmonics lowest + 1 to 2 × lowest over the base, with reciprocal being 1 / lowest.
    // For example, harmonics (8, 0.125) yields 9/8 to 16/8, eight steps rising from about 203.91
    // cents to a 1200 cent period.
    Scale harmonics (int lowest, double reciprocal)
    {
        Scale scale;

        for (int i = lowest + 1; i <= 2 * lowest; ++i)
            scale.push_back (1200.0 * std::log2 ((double) i * reciprocal));

        return scale;
    }
} // namespace

Scale buildSystemScale (int system)
{
    // Each case matches the tuningSystemTable row with the same index.
    switch (system)
    {
        case 1:
            // The ratio lists run in ascending order and close on 2/1, so the period is one
            // octave.
            return ratiosToCents ({ { 16, 15 }, { 9, 8 }, { 6, 5 }, { 5, 4 }, { 4, 3 }, { 45, 32 },
                                    { 3, 2 }, { 8, 5 }, { 5, 3 }, { 9, 5 }, { 15, 8 }, { 2, 1 } });
        case 2:
            return ratiosToCents ({ { 256, 243 }, { 9, 8 }, { 32, 27 }, { 81, 64 }, { 4, 3 }, { 729, 512 },
                                    { 3, 2 }, { 128, 81 }, { 27, 16 }, { 16, 9 }, { 243, 128 }, { 2, 1 } });
        case 3:
            return { 76.049, 193.157, 310.265, 386.314, 503.422, 579.471,
                     696.578, 772.627, 889.735, 1006.843, 1082.892, 1200.0 };
        case 4:
            return { 90.225, 192.18, 294.135, 390.225, 498.045, 588.27,
                     696.09, 792.18, 888.27, 996.09, 1092.18, 1200.0 };
        case 5:
            return { 90.225, 193.157, 294.135, 386.314, 498.045, 590.224,
                     696.578, 792.18, 889.735, 996.09, 1088.269, 1200.0 };
        case 6:
            return { 94.135, 196.09, 298.045, 392.18, 501.955, 592.18,
                     698.045, 796.09, 894.135, 998.045, 1090.225, 1200.0 };
        case 7:
            return harmonics (8, 0.125);
        case 8:
            return harmonics (16, 0.0625);
        case 9:
        {
            Scale scale;

            // Counting n down from 15 to 8 makes 16/n rise, giving ascending steps from 16/15 to
            // 16/8 that end on the 1200 cent octave.
            for (int n = 15; n >= 8; --n)
                scale.push_back (1200.0 * std::log2 (16.0 / (double) n));

            return scale;
        }
        case 10:
            // These are 43 ratios in ascending order, the last being 2/1.
            return ratiosToCents ({ { 81, 80 }, { 33, 32 }, { 21, 20 }, { 16, 15 }, { 12, 11 }, { 11, 10 },
                                    { 10, 9 }, { 9, 8 }, { 8, 7 }, { 7, 6 }, { 32, 27 }, { 6, 5 },
                                    { 11, 9 }, { 5, 4 }, { 14, 11 }, { 9, 7 }, { 21, 16 }, { 4, 3 },
                                    { 27, 20 }, { 11, 8 }, { 7, 5 }, { 10, 7 }, { 16, 11 }, { 40, 27 },
                                    { 3, 2 }, { 32, 21 }, { 14, 9 }, { 11, 7 }, { 8, 5 }, { 18, 11 },
                                    { 5, 3 }, { 27, 16 }, { 12, 7 }, { 7, 4 }, { 16, 9 }, { 9, 5 },
                                    { 20, 11 }, { 11, 6 }, { 15, 8 }, { 40, 21 }, { 64, 33 }, { 160, 81 },
                                    { 2, 1 } });
        case 11:
            // The last ratio is 3/1, so the period is about 1901.955 cents rather than an octave.
            return ratiosToCents ({ { 27, 25 }, { 25, 21 }, { 9, 7 }, { 7, 5 }, { 75, 49 }, { 5, 3 },
                                    { 9, 5 }, { 49, 25 }, { 15, 7 }, { 7, 3 }, { 63, 25 }, { 25, 9 },
                                    { 3, 1 } });
        case 12:
            // Thirteen equal steps over 3/1 give about 1901.955 / 13 ≈ 146.3 cents each.
            return equalDivisionScale (13, 1200.0 * std::log2 (3.0));
        case 13:
            // A one-entry scale is a period alone. setSteps keeps only step 0, so step s sits at s
            // times this value, provided it exceeds minPeriodCents.
            return { 77.965 };
        case 14:
            return { 63.833 };
        case 15:
            return { 35.099 };
        case 16:
            // Literal cent lists are used as given, with their last value as the period.
            return { 231.0, 474.0, 717.0, 955.0, 1200.0 };
        case 17:
            return { 120.0, 258.0, 539.0, 675.0, 785.0, 943.0, 1200.0 };
        case 18:
            return { 200.0, 350.0, 500.0, 700.0, 900.0, 1050.0, 1200.0 };
        case 19:
            return { 150.0, 300.0, 500.0, 700.0, 800.0, 1000.0, 1200.0 };
        case 20:
            // These are 22 ratios in ascending order, ending on 2/1.
            return ratiosToCents ({ { 256, 243 }, { 16, 15 }, { 10, 9 }, { 9, 8 }, { 32, 27 }, { 6, 5 },
                                    { 5, 4 }, { 81, 64 }, { 4, 3 }, { 27, 20 }, { 45, 32 }, { 729, 512 },
                                    { 3, 2 }, { 128, 81 }, { 8, 5 }, { 5, 3 }, { 27, 16 }, { 16, 9 },
                                    { 9, 5 }, { 15, 8 }, { 243, 128 }, { 2, 1 } });
        case 21:
            return { 90.225, 180.45, 203.91, 294.135, 384.36, 407.82, 498.045, 588.27, 678.495,
                     701.955, 792.18, 882.405, 905.865, 996.09, 1086.315, 1176.54, 1200.0 };
        case 22:
            // 1200 × log2 of (√5 + 1) / 2 is about 833.09 cents, again used as a lone period.
            return { 1200.0 * std::log2 ((std::sqrt (5.0) + 1.0) * 0.5) };
        default:
            // An empty result handed to Tuning::setSteps as count 0 falls back to twelve equal 100
            // cent steps.
            return {};
    }
}

} // namespace brausewind
