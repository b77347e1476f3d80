/*
 * Builds the processor's 42 parameters with their German names, ranges, defaults and display
 * texts, and reads typed text back into values. The ToText functions format values for the host.
 * readTypedNumber splits typed text into a signed decimal number and a trailing unit, and
 * readTypedValue scales that number by a TextReading's unit table. The Typed parameter classes use
 * it in getValueForText, clamping to the range and keeping the current value when the text reads
 * as nothing. The make helpers bundle these pieces, and createLayout adds every parameter in the
 * order of ids::all.
 */
#include "Parameters.h"
#include "ParameterIds.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace brausewind
{

namespace
{

// Names such as "Lautstärke" and "Sägezahn" hold non-ASCII bytes, which fromUTF8 decodes as UTF-8.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

juce::ParameterID parameterId (const char* id)
{
    // Every parameter gets version hint 1.
    return { id, 1 };
}

// Puts `centre` at the middle of the knob's travel (the skew setSkewForCentre would give).
juce::NormalisableRange<float> makeCentredRange (float start, float end, float centre, float interval)
{
    // NormalisableRange maps a knob position x to start + (end - start) * x^(1/skew). Solving for
    // x = 0.5 at the centre gives this skew. For cutoff 20 to 20000 with centre 1000, the
    // proportion is 980/19980 ≈ 0.049, so skew ≈ -0.693 / -3.015 ≈ 0.23. The centre must lie
    // strictly between start and end, or the logarithm has no usable value.
    const float skew = std::log (0.5f) / std::log ((centre - start) / (end - start));
    // The final false keeps the skew one-sided, measured from start.
    return { start, end, interval, skew, false };
}

} // namespace

//==============================================================================
// JUCE passes a maximum length; the texts are short enough to ignore it.

juce::String divisionsToText (int value, int)
{
    // Chooses between singular and plural, e.g. "1 Stufe" and "12 Stufen".
    return juce::String (value) + (value == 1 ? " Stufe" : " Stufen");
}

juce::String periodToText (float value, int)
{
    return juce::String (value, 1) + " ct";
}

juce::String concertPitchToText (float value, int)
{
    return juce::String (value, 1) + " Hz";
}

juce::String centsToText (float value, int)
{
    // The threshold keeps values that show as "0.0" from getting a plus sign.
    const juce::String sign = value > 0.04f ? "+" : "";
    // For example, 0.03 shows as "0.0 ct" with no sign, and 7 shows as "+7.0 ct". From 10 cents
    // up, the decimals argument drops to 0.
    return sign + juce::String (value, std::abs (value) < 10.0f ? 1 : 0) + " ct";
}

juce::String transposeToText (int value, int)
{
    // Zero shows as "0 St." without a sign, and negatives carry their own minus. The text "St." is
    // listed in scaleStepsReading, so it reads back.
    return (value > 0 ? "+" : "") + juce::String (value) + " St.";
}

juce::String osc2StepsToText (int value, int maximumLength)
{
    return transposeToText (value, maximumLength);
}

juce::String bendToText (float value, int)
{
    // Shows whole cents, e.g. 199.6 becomes "200 ct".
    return juce::String (juce::roundToInt (value)) + " ct";
}

juce::String driftToText (float value, int)
{
    return juce::String (value, 1) + " ct";
}

juce::String detuneToText (float value, int)
{
    return juce::String (value, 1) + " ct";
}

juce::String vibratoToText (float value, int)
{
    return juce::String (value, 1) + " ct";
}

juce::String unisonToText (int value, int)
{
    return juce::String (value) + "x";
}

juce::String lfoRateToText (float value, int)
{
    // Keeps two decimals below 10 Hz, so slow rates such as 0.05 Hz stay visible.
    return juce::String (value, value < 10.0f ? 2 : 1) + " Hz";
}

juce::String frequencyToText (float value, int)
{
    // Below 1000 Hz the value shows in Hz; from 1000 Hz up it shows in kHz with one decimal, e.g.
    // 6000 becomes "6.0 kHz". hertzReading reads both units back.
    if (value < 1000.0f)
        return juce::String (value, value < 100.0f ? 1 : 0) + " Hz";

    return juce::String (value / 1000.0f, 1) + " kHz";
}

juce::String timeToText (float value, int)
{
    // Below one second the value shows in whole milliseconds, e.g. 0.35 becomes "350 ms"; from one
    // second up it shows seconds, e.g. 1.5 becomes "1.50 s".
    if (value < 1.0f)
        return juce::String (juce::roundToInt (value * 1000.0f)) + " ms";

    return juce::String (value, 2) + " s";
}

juce::String glideToText (float value, int maximumLength)
{
    // Anything under 1 ms shows as "aus", which glideReading reads back as 0.
    return value < 0.001f ? juce::String ("aus") : timeToText (value, maximumLength);
}

juce::String percentToText (float value, int)
{
    // Shows the 0 to 1 value as a percentage, e.g. 0.35 becomes "35 %"; fenv's -1 becomes "-100
    // %".
    return juce::String (juce::roundToInt (value * 100.0f)) + " %";
}

juce::String gainToText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

//==============================================================================
std::optional<TypedNumber> readTypedNumber (const juce::String& typed)
{
    // Normalises decimal commas and the typographic minus first, so "−12,5 ct" is parsed as "-12.5
    // ct".
    const auto text = typed.trim()
                          .replaceCharacter (',', '.')
                          .replace (juce::String::fromUTF8 ("\xe2\x88\x92"), "-"); // the typographic minus

    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    const int length = text.length();
    int end = 0;
    bool negative = false;

    // At most one leading sign is taken; "+" is accepted, but only "-" negates.
    if (end < length && (text[end] == '+' || text[end] == '-'))
        negative = text[end++] == '-';

    // The number's text starts after the sign, and the sign is applied separately to the parsed
    // value.
    const int numberStart = end;
    bool anyDigit = false;

    for (; end < length && isDigit (text[end]); ++end)
        anyDigit = true;

    // An optional point with a fraction. ".5" and "5." both read, but a lone "." has no digit and
    // fails. There is no exponent form, so in "1e3" the "e3" becomes the unit.
    if (end < length && text[end] == '.')
        for (++end; end < length && isDigit (text[end]); ++end)
            anyDigit = true;

    // Text such as "", "-" or "ct" has no digit and reads as nothing.
    if (! anyDigit)
        return std::nullopt;

    TypedNumber number;
    number.value = text.substring (numberStart, end).getDoubleValue();

    if (negative)
        number.value = -number.value;

    // Rejects a digit run too long for a double to hold.
    if (! std::isfinite (number.value))
        return std::nullopt;

    // The rest of the text, trimmed, is the unit, so "35 %" and "35%" both give "%". The text
    // "−12,5 ct" gives -12.5 and "ct".
    number.unit = text.substring (end).trim();
    return number;
}

//==============================================================================
// Typed values: every text a parameter shows reads back, with or without its
// unit, with a decimal comma or point. A bare number counts in the unit the
// parameter shows (percent, cents, dB, Hz); for times, which show both ms and
// s, a bare number is milliseconds, the parameter's own step. Text that reads
// as nothing leaves the parameter where it is.

namespace
{

struct UnitWord
{
    const char* word; // compared ignoring case
    double factor;    // to the parameter's plain unit
};

// bareFactor scales a number typed without a unit; each UnitWord scales a number typed with that
// word. Both convert to the parameter's plain unit.
struct TextReading
{
    double bareFactor;
    std::vector<UnitWord> units;
    bool offMeansZero = false; // "aus"
};

const TextReading centsReading { 1.0, { { "ct", 1.0 }, { "cent", 1.0 }, { "cents", 1.0 } } };
const TextReading hertzReading { 1.0, { { "hz", 1.0 }, { "khz", 1000.0 } } };
// For time, a bare "350" gives 0.35 s, "1,5 s" gives 1.5, and an unknown unit such as "min" reads
// as nothing.
const TextReading timeReading { 0.001, { { "ms", 0.001 }, { "s", 1.0 } } };
const TextReading glideReading { 0.001, { { "ms", 0.001 }, { "s", 1.0 } }, true };
// A bare "35" and "35 %" both give 0.35. The Unit parameters run 0 to 1, and pw runs 0.05 to 0.95.
const TextReading percentReading { 0.01, { { "%", 0.01 } } };
const TextReading decibelReading { 1.0, { { "db", 1.0 } } };
const TextReading divisionsReading { 1.0, { { "stufe", 1.0 }, { "stufen", 1.0 } } };
const TextReading scaleStepsReading { 1.0, { { "st.", 1.0 }, { "st", 1.0 }, { "stufe", 1.0 }, { "stufen", 1.0 } } };
const TextReading voicesReading { 1.0, { { "x", 1.0 } } };

std::optional<double> readTypedValue (const juce::String& typed, const TextReading& reading)
{
    // "aus" has no digit, so it is matched here, in any case, before number parsing would reject
    // it.
    if (reading.offMeansZero && typed.trim().equalsIgnoreCase ("aus"))
        return 0.0;

    const auto number = readTypedNumber (typed);

    if (! number.has_value())
        return std::nullopt;

    double factor = reading.bareFactor;

    // A typed unit must equal one of the reading's words ignoring case, or the whole text is
    // rejected. For example, "3 kHz" on a cents parameter reads as nothing rather than as 3.
    if (number->unit.isNotEmpty())
    {
        const auto found = std::find_if (reading.units.begin(), reading.units.end(),
                                          [&number] (const UnitWord& u) { return number->unit.equalsIgnoreCase (u.word); });

        if (found == reading.units.end())
            return std::nullopt;

        factor = found->factor;
    }

    const double value = number->value * factor;
    // Also rejects a huge but finite number that overflows once multiplied by the factor.
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

// Before narrowing: a typed number may lie far beyond what float or int hold.
double limitToRange (const juce::NormalisableRange<float>& range, double value)
{
    // Clamping in double means the later cast to float or int only sees values inside the range.
    // For example, "99999999999" typed for unison becomes 8 before roundToInt.
    return juce::jlimit ((double) range.start, (double) range.end, value);
}

// JUCE's own parsing reads "42" on a percentage as 42 (clamped to 100 %) and
// stops at a decimal comma; these read what the value texts show.

class TypedFloatParameter final : public juce::AudioParameterFloat
{
public:
    // The reading is held by reference, so it must outlive the parameter; every caller here passes
    // one of the namespace-level tables above.
    TypedFloatParameter (const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue,
                         juce::String (*toText) (float, int), const TextReading& readingToUse)
        : juce::AudioParameterFloat (parameterId (id), utf8 (name), range, defaultValue,
                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction (toText)),
          reading (readingToUse)
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        const auto value = readTypedValue (text, reading);
        // Unreadable text returns the normalised position of the current value, so the host leaves
        // the parameter unchanged.
        return convertTo0to1 (value.has_value() ? (float) limitToRange (getNormalisableRange(), *value) : get());
    }

private:
    const TextReading& reading;
};

class TypedIntParameter final : public juce::AudioParameterInt
{
public:
    TypedIntParameter (const char* id, const char* name, int minimum, int maximum, int defaultValue,
                       juce::String (*toText) (int, int), const TextReading& readingToUse)
        : juce::AudioParameterInt (parameterId (id), utf8 (name), minimum, maximum, defaultValue,
                                   juce::AudioParameterIntAttributes().withStringFromValueFunction (toText)),
          reading (readingToUse)
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        const auto value = readTypedValue (text, reading);
        // Rounds to the nearest integer after clamping, so "2,6x" for unison gives 3.
        return convertTo0to1 ((float) (value.has_value() ? juce::roundToInt (limitToRange (getNormalisableRange(), *value)) : get()));
    }

private:
    const TextReading& reading;
};

// JUCE's choice parameter takes an unknown name as the first choice.
class TypedChoiceParameter final : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;

    float getValueForText (const juce::String& text) const override
    {
        // The trimmed text must equal a choice name ignoring case, e.g. "sinus" selects index 0.
        // Anything else keeps the current choice instead of falling to the first.
        const int index = choices.indexOf (text.trim(), true);
        return convertTo0to1 ((float) (index >= 0 ? index : getIndex()));
    }
};

} // namespace

std::optional<double> readTypedCents (const juce::String& typed)
{
    // A bare number counts as cents, and "ct", "cent" or "cents" may follow.
    return readTypedValue (typed, centsReading);
}

//==============================================================================
namespace
{

using FloatText = juce::String (*) (float, int);
using IntText = juce::String (*) (int, int);

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const char* id, const char* name,
                                                               juce::NormalisableRange<float> range,
                                                               float defaultValue, FloatText toText,
                                                               const TextReading& reading)
{
    // Returns the typed subclass behind its JUCE base pointer, so the overridden getValueForText
    // applies wherever the host converts text.
    return std::make_unique<TypedFloatParameter> (id, name, range, defaultValue, toText, reading);
}

std::unique_ptr<juce::AudioParameterFloat> makeLinearParameter (const char* id, const char* name,
                                                                float start, float end, float interval,
                                                                float defaultValue, FloatText toText,
                                                                const TextReading& reading)
{
    return makeFloatParameter (id, name, { start, end, interval }, defaultValue, toText, reading);
}

std::unique_ptr<juce::AudioParameterFloat> makeSkewedParameter (const char* id, const char* name,
                                                                float start, float end, float interval,
                                                                float centre, float defaultValue, FloatText toText,
                                                                const TextReading& reading)
{
    return makeFloatParameter (id, name, makeCentredRange (start, end, centre, interval), defaultValue, toText, reading);
}

std::unique_ptr<juce::AudioParameterInt> makeIntParameter (const char* id, const char* name,
                                                           int minimum, int maximum, int defaultValue,
                                                           IntText toText, const TextReading& reading)
{
    return std::make_unique<TypedIntParameter> (id, name, minimum, maximum, defaultValue, toText, reading);
}

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const char* id, const char* name,
                                                                 const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<TypedChoiceParameter> (parameterId (id), utf8 (name), choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterFloat> makeUnitParameter (const char* id, const char* name, float defaultValue)
{
    // A 0 to 1 value in steps of 0.001, shown and typed as a percentage.
    return makeLinearParameter (id, name, 0.0f, 1.0f, 0.001f, defaultValue, percentToText, percentReading);
}

std::unique_ptr<juce::AudioParameterFloat> makeTimeParameter (const char* id, const char* name, float defaultValue)
{
    // Runs from 1 ms to 10 s in 1 ms steps, with 0.4 s at the middle of the knob's travel.
    return makeSkewedParameter (id, name, 0.001f, 10.0f, 0.001f, 0.4f, defaultValue, timeToText, timeReading);
}

juce::StringArray utf8List (std::initializer_list<const char*> texts)
{
    juce::StringArray list;

    for (auto* text : texts)
        list.add (utf8 (text));

    return list;
}

} // namespace

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout BrausewindProcessor::createLayout()
{
    // The order of the add calls below is the host's order and matches ids::all, which ids::index
    // relies on for its positions.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    juce::StringArray systemNames;

    // Choice index i is row i of tuningSystemTable, so the default 0 is its first row.
    for (const auto& row : tuningSystemTable)
        systemNames.add (utf8 (row.name));

    layout.add (makeChoiceParameter (ids::system, "Stimmung", systemNames, 0));
    layout.add (makeIntParameter (ids::divisions, "Teilung", 1, 96, 12, divisionsToText, divisionsReading));
    // Runs from 100 to 3600 cents, with 1200 at the middle of the knob's travel and as the
    // default.
    layout.add (makeSkewedParameter (ids::period, "Periode", 100.0f, 3600.0f, 0.1f, 1200.0f, 1200.0f, periodToText, centsReading));

    juce::StringArray rootNames;

    // Adds 73 names for MIDI notes 24 to 96. The default index 36 is note 24 + 36 = 60, which is
    // named "C4" with middle C in octave 4.
    for (int note = 24; note <= 96; ++note)
        rootNames.add (juce::MidiMessage::getMidiNoteName (note, true, true, 4));

    layout.add (makeChoiceParameter (ids::root, "Grundton", rootNames, 36));
    layout.add (makeLinearParameter (ids::a4, "Kammerton", 380.0f, 480.0f, 0.1f, 440.0f, concertPitchToText, hertzReading));
    layout.add (makeLinearParameter (ids::fine, "Feinstimmung", -100.0f, 100.0f, 0.1f, 0.0f, centsToText, centsReading));
    layout.add (makeLinearParameter (ids::stretch, "Spreizung", -100.0f, 100.0f, 0.1f, 0.0f, centsToText, centsReading));
    layout.add (makeIntParameter (ids::transpose, "Transponieren", -48, 48, 0, transposeToText, scaleStepsReading));
    layout.add (makeChoiceParameter (ids::layout, "Tasten", utf8List ({ "Fortlaufend", "Klaviergriff", "Mapping" }), 0));
    // Runs from 0 to 2400 cents, with 300 at the middle and 200 as the default.
    layout.add (makeSkewedParameter (ids::bend, "Bend-Bereich", 0.0f, 2400.0f, 1.0f, 300.0f, 200.0f, bendToText, centsReading));
    layout.add (makeSkewedParameter (ids::drift, "Drift", 0.0f, 50.0f, 0.1f, 10.0f, 0.0f, driftToText, centsReading));

    const auto waveNames = utf8List ({ "Sinus", "Dreieck", "Sägezahn", "Rechteck", "Puls" });
    // The defaults pick index 2, "Sägezahn", for the first oscillator and index 3, "Rechteck", for
    // the second.
    layout.add (makeChoiceParameter (ids::wave1, "Welle 1", waveNames, 2));
    layout.add (makeChoiceParameter (ids::wave2, "Welle 2", waveNames, 3));
    layout.add (makeIntParameter (ids::osc2steps, "Intervall", -48, 48, 0, osc2StepsToText, scaleStepsReading));
    layout.add (makeLinearParameter (ids::osc2fine, "Fein 2", -100.0f, 100.0f, 0.1f, 7.0f, centsToText, centsReading));
    layout.add (makeUnitParameter (ids::mix, "Mischung", 0.35f));
    layout.add (makeLinearParameter (ids::pw, "Pulsbreite", 0.05f, 0.95f, 0.001f, 0.3f, percentToText, percentReading));
    layout.add (makeUnitParameter (ids::noise, "Rauschen", 0.0f));
    layout.add (makeIntParameter (ids::unison, "Unison", 1, 8, 1, unisonToText, voicesReading));
    layout.add (makeSkewedParameter (ids::detune, "Verstimmung", 0.0f, 100.0f, 0.1f, 20.0f, 12.0f, detuneToText, centsReading));
    layout.add (makeUnitParameter (ids::spread, "Stereobreite", 0.5f));
    layout.add (makeChoiceParameter (ids::ftype, "Filtertyp", utf8List ({ "Tiefpass", "Bandpass", "Hochpass", "Kerbe" }), 0));
    // The skew from makeCentredRange (about 0.23, as traced above) puts 1000 Hz mid-travel; the
    // default is 6000 Hz.
    layout.add (makeSkewedParameter (ids::cutoff, "Cutoff", 20.0f, 20000.0f, 1.0f, 1000.0f, 6000.0f, frequencyToText, hertzReading));
    layout.add (makeUnitParameter (ids::resonance, "Resonanz", 0.15f));
    // The only percentage that goes negative, from -100 % to +100 %, with a default of +20 %.
    layout.add (makeLinearParameter (ids::fenv, "Filter-Hk.", -1.0f, 1.0f, 0.001f, 0.2f, percentToText, percentReading));
    layout.add (makeUnitParameter (ids::keytrack, "Mitlauf", 0.5f));
    layout.add (makeTimeParameter (ids::attack, "Anstieg", 0.01f));
    layout.add (makeTimeParameter (ids::decay, "Abfall", 0.3f));
    layout.add (makeUnitParameter (ids::sustain, "Halten", 0.75f));
    layout.add (makeTimeParameter (ids::release, "Ausklang", 0.35f));
    layout.add (makeTimeParameter (ids::fattack, "Filter-Anstieg", 0.005f));
    layout.add (makeTimeParameter (ids::fdecay, "Filter-Abfall", 0.5f));
    layout.add (makeUnitParameter (ids::fsustain, "Filter-Halten", 0.3f));
    layout.add (makeTimeParameter (ids::frelease, "Filter-Ausklang", 0.4f));
    layout.add (makeSkewedParameter (ids::lforate, "LFO-Tempo", 0.05f, 20.0f, 0.01f, 3.0f, 5.0f, lfoRateToText, hertzReading));
    layout.add (makeSkewedParameter (ids::vibrato, "Vibrato", 0.0f, 200.0f, 0.1f, 30.0f, 0.0f, vibratoToText, centsReading));
    layout.add (makeUnitParameter (ids::lfofilter, "LFO-Filter", 0.0f));
    // Starts at 0 so the knob can reach "aus". The centre at 0.4 s leaves half the travel for
    // longer glides up to 3 s.
    layout.add (makeSkewedParameter (ids::glide, "Gleiten", 0.0f, 3.0f, 0.001f, 0.4f, 0.0f, glideToText, glideReading));
    layout.add (makeChoiceParameter (ids::glidemode, "Gleitart", utf8List ({ "Gleitend", "In Stufen" }), 0));
    layout.add (makeUnitParameter (ids::velocity, "Anschlag", 0.6f));
    layout.add (makeUnitParameter (ids::hall, "Hall", 0.2f));
    // Runs from -24 to +6 dB in 0.1 dB steps, with -3 dB as the default.
    layout.add (makeLinearParameter (ids::gain, "Lautstärke", -24.0f, 6.0f, 0.1f, -3.0f, gainToText, decibelReading));

    return layout;
}

} // namespace brausewind
