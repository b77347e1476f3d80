#include "Formatters.h"

#include <climits>
#include <iomanip>
#include <locale>
#include <sstream>

namespace brausewind
{

const juce::String infoSeparator = juce::String::fromUTF8 ("  \xc2\xb7  ");

juce::String formatDecimalComma (double value, int decimals)
{
    // The text of juce::String (value, decimals), made in the classic locale:
    // JUCE's own stream takes the global C++ locale's grouping and decimal
    // mark, which would turn 1200.0 into "1.200,0" under a German host.
    std::ostringstream out;
    out.imbue (std::locale::classic());

    if (decimals > 0)
        out << std::fixed << std::setprecision (decimals);

    out << value;
    return juce::String (out.str()).replaceCharacter ('.', ',');
}

namespace
{
    // Small letters to capitals for the scripts that names of tunings and
    // scale files use, with no help from the C library's locale.
    juce::juce_wchar capitalOf (juce::juce_wchar c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7)) // ASCII, Latin-1
            return c - 0x20;

        if (c == 0xff) // ÿ
            return 0x178;

        if (c == 0x131) // dotless ı
            return 'I';

        // Latin Extended-A: pairs of capital and small letter, the small one second.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177))
            return (c & 1) != 0 ? c - 1 : c;

        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
            return (c & 1) == 0 ? c - 1 : c;

        if (c == 0x3c2) // final sigma
            return 0x3a3;

        if (c >= 0x3b1 && c <= 0x3c9) // Greek
            return c - 0x20;

        return juce::CharacterFunctions::toUpperCase (c);
    }
} // namespace

juce::String toUpperCaseGerman (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == 0xdf) // ß: capitals write SS
            result << "SS";
        else
            result << juce::String::charToString (capitalOf (c));
    }

    return result;
}

juce::String formatFrequency (double hz)
{
    // Decided on the unrounded value: 999.996 Hz stays "1000,00 Hz".
    if (hz < 1000.0)
        return formatDecimalComma (hz, 2) + " Hz";

    return formatDecimalComma (hz / 1000.0, 3) + " kHz";
}

juce::String noteName (int midiNote)
{
    if (midiNote < 0 || midiNote > 127)
        return {};

    return juce::MidiMessage::getMidiNoteName (midiNote, true, true, 4);
}

StepPitch pitchOfStep (const Tuning& tuning, int step) noexcept
{
    StepPitch pitch;
    pitch.cents = tuning.centsForStep (step);
    pitch.hz = tuning.rootFrequency * std::pow (2.0, pitch.cents / 1200.0);

    const double m = 69.0 + 12.0 * std::log2 (std::max (1.0e-6, pitch.hz) / 440.0);

    // Absurd steps sound beyond every int and may reach infinity: no piano key
    // is near, and the note number names none (an empty note name).
    if (std::abs (m) < 2.0e9)
    {
        const double n = std::round (m); // halves away from zero
        pitch.nearestNote = (int) n;
        pitch.deviation = (m - n) * 100.0;
    }
    else
    {
        pitch.nearestNote = m > 0.0 ? INT_MAX : INT_MIN;
    }

    return pitch;
}

} // namespace brausewind
