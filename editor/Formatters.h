#pragma once

// How the editor writes numbers, frequencies and note names: a decimal comma
// whatever the locale, Hz or kHz, sharps with middle C as C4.

#include "../tuning/PianoKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace brausewind
{

/** Joins the parts of a status line: two spaces, a middle dot, two spaces. */
extern const juce::String infoSeparator;

/** The product's own texts are written in UTF-8 in the sources. */
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

juce::String formatDecimalComma (double value, int decimals);
juce::String formatFrequency (double hz);
juce::String noteName (int midiNote);

} // namespace brausewind
