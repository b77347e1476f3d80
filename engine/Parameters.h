#pragma once

// The texts in which hosts and the editor show parameter values. Each takes
// the plain value and JUCE's maximum text length, which they ignore.

#include <juce_core/juce_core.h>

#include <optional>

namespace brausewind
{

juce::String divisionsToText (int value, int maximumLength);
juce::String periodToText (float value, int maximumLength);
juce::String concertPitchToText (float value, int maximumLength);
juce::String centsToText (float value, int maximumLength);
juce::String transposeToText (int value, int maximumLength);
juce::String osc2StepsToText (int value, int maximumLength);
juce::String bendToText (float value, int maximumLength);
juce::String driftToText (float value, int maximumLength);
juce::String detuneToText (float value, int maximumLength);
juce::String vibratoToText (float value, int maximumLength);
juce::String unisonToText (int value, int maximumLength);
juce::String lfoRateToText (float value, int maximumLength);
juce::String frequencyToText (float value, int maximumLength);
juce::String timeToText (float value, int maximumLength);
juce::String glideToText (float value, int maximumLength);
juce::String percentToText (float value, int maximumLength);
juce::String gainToText (float value, int maximumLength);

/** A number as the value boxes read what is typed: white space, a sign, digits
    with a decimal comma or point, then the rest of the text, trimmed, as its
    unit. Empty when the text does not start with such a finite number. */
struct TypedNumber
{
    double value = 0.0;
    juce::String unit;
};

std::optional<TypedNumber> readTypedNumber (const juce::String& typed);

/** Cents as the knobs in cents read them: a bare number, or one followed by
    "ct", "Cent" or "Cents". */
std::optional<double> readTypedCents (const juce::String& typed);

} // namespace brausewind
