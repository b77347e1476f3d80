#pragma once

// How the editor writes numbers, frequencies and note names: a decimal comma
// whatever the locale, Hz or kHz, sharps with middle C as C4.

#include "../tuning/PianoKeys.h"
#include "../tuning/Tuning.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <climits>
#include <cmath>

namespace brausewind
{

/** Joins the parts of a status line: two spaces, a middle dot, two spaces. */
extern const juce::String infoSeparator;

/** The product's own texts are written in UTF-8 in the sources. */
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Capitals whatever the C library's locale: JUCE's toUpperCase leaves ä, ö
    and ü alone under the "C" locale. ß becomes "SS", as German capitals write it. */
juce::String toUpperCaseGerman (const juce::String& text);

juce::String formatDecimalComma (double value, int decimals);
juce::String formatFrequency (double hz);
juce::String noteName (int midiNote);

/** A step's pitch and the piano key nearest to it, as the status line, the
    step keyboard and the mapping page show them. */
struct StepPitch
{
    double cents = 0.0, hz = 0.0;
    int nearestNote = 0;    // INT_MIN or INT_MAX when the pitch lies beyond every note number
    double deviation = 0.0; // cents from the nearest piano key, -50 to 50

    bool withinNoteNumbers() const noexcept { return nearestNote != INT_MIN && nearestNote != INT_MAX; }

    /** More than 12 cents from every piano key (so also beyond all of them); a step
        meant to lie exactly 12 cents off stays near despite the rounding of its pitch. */
    bool farFromPiano() const noexcept { return ! withinNoteNumbers() || std::abs (deviation) > 12.0 + 1.0e-6; }
};

StepPitch pitchOfStep (const Tuning& tuning, int step) noexcept;

} // namespace brausewind
