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
