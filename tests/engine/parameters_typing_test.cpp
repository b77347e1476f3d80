// Typed values, as a host's text field or a knob's text box hands them to a
// parameter: every shown text reads back, and typed forms mean what they say.

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brausewind;

namespace
{

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace

TEST (ParameterTyping, EveryShownTextReadsBackToTheSameText)
{
    BrausewindProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        SCOPED_TRACE (ranged->getParameterID());

        const auto& range = ranged->getNormalisableRange();
        const int steps = juce::roundToInt ((range.end - range.start) / range.interval);
        int failures = 0;

        // Every legal value, as the parameter holds it.
        for (int i = 0; i <= steps && failures < 5; ++i)
        {
            const float normalised = ranged->convertTo0to1 (range.start + (float) i * range.interval);
            const auto shown = ranged->getText (normalised, 0);
            const auto readBack = ranged->getText (ranged->getValueForText (shown), 0);

            // A comma for the point, and the bare number, must read the same way.
            const auto withComma = ranged->getText (ranged->getValueForText (shown.replaceCharacter ('.', ',')), 0);

            if (readBack != shown || withComma != shown)
            {
                ++failures;
                ADD_FAILURE() << "\"" << shown << "\" reads back as \"" << readBack << "\", with a comma as \""
                              << withComma << "\"";
            }
        }
    }
}

TEST (ParameterTyping, TypedFormsMeanWhatTheySay)
{
    struct Case
    {
        const char* id;
        const char* typed; // UTF-8
        float expected;    // plain value
    };

    const Case cases[] {
        // A bare number is in the unit the parameter shows.
        { ids::resonance, "42", 0.42f },
        { ids::resonance, "42 %", 0.42f },
        { ids::resonance, "42%", 0.42f },
        { ids::fenv, "-35", -0.35f },
        { ids::period, "1901,96", 1902.0f },
        { ids::period, "1901.96 ct", 1902.0f },
        { ids::period, "1901,96ct", 1902.0f },
        { ids::fine, "+12,3 ct", 12.3f },
        { ids::fine, "\xe2\x88\x92" "5,5 ct", -5.5f }, // the typographic minus
        { ids::gain, "-3,5 dB", -3.5f },
        { ids::gain, "-3,5", -3.5f },
        { ids::gain, "-3,5db", -3.5f },
        { ids::a4, "415,3 Hz", 415.3f },
        { ids::lforate, "0,5", 0.5f },
        // Frequencies in Hz or kHz; a bare number is Hz.
        { ids::cutoff, "6,5 kHz", 6500.0f },
        { ids::cutoff, "6.5khz", 6500.0f },
        { ids::cutoff, "800", 800.0f },
        { ids::cutoff, "800 Hz", 800.0f },
        // Times in ms or s; a bare number is milliseconds.
        { ids::attack, "300 ms", 0.3f },
        { ids::attack, "0,3 s", 0.3f },
        { ids::attack, "300", 0.3f },
        { ids::release, "2,5 s", 2.5f },
        { ids::release, "2500", 2.5f },
        { ids::glide, "aus", 0.0f },
        { ids::glide, "AUS", 0.0f },
        { ids::glide, "0", 0.0f },
        { ids::glide, "80 ms", 0.08f },
        // Counts, with or without their words.
        { ids::divisions, "19", 19.0f },
        { ids::divisions, "19 Stufen", 19.0f },
        { ids::divisions, "1 Stufe", 1.0f },
        { ids::transpose, "+3 St.", 3.0f },
        { ids::transpose, "-12", -12.0f },
        { ids::unison, "4x", 4.0f },
        { ids::unison, "4", 4.0f },
        { ids::bend, "1200 ct", 1200.0f },
        // Out of range clamps, as the knob would.
        { ids::resonance, "150 %", 1.0f },
        { ids::divisions, "99999999999999", 96.0f },
        { ids::gain, "-1000000000000000000000000000000000000000000000000", -24.0f },
        // Choices by name, in any letter case.
        { ids::wave1, "puls", 4.0f },
        { ids::layout, "Mapping", 2.0f },
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor processor;
        auto* parameter = processor.apvts.getParameter (c.id);
        const float value = parameter->convertFrom0to1 (parameter->getValueForText (utf8 (c.typed)));
        EXPECT_NEAR (value, c.expected, 1.0e-4f) << c.id << ": \"" << c.typed << "\"";
    }
}

TEST (ParameterTyping, TextThatCannotBeReadChangesNothing)
{
    struct Case
    {
        const char* id;
        float current;
        const char* typed;
    };

    const Case cases[] {
        { ids::resonance, 0.15f, "abc" }, { ids::resonance, 0.15f, "" },       { ids::resonance, 0.15f, "42 Hz" },
        { ids::cutoff, 6000.0f, "hoch" }, { ids::attack, 0.5f, "3 Minuten" },  { ids::gain, -6.0f, "-" },
        { ids::period, 1200.0f, "," },    { ids::divisions, 12.0f, "viele" },  { ids::wave1, 3.0f, "Orgel" },
        { ids::glide, 0.4f, "an" },       { ids::system, 5.0f, "Unbekannt" },
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor processor;
        auto* parameter = processor.apvts.getParameter (c.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.current));
        const float value = parameter->convertFrom0to1 (parameter->getValueForText (utf8 (c.typed)));
        EXPECT_NEAR (value, c.current, 1.0e-4f) << c.id << ": \"" << c.typed << "\"";
    }
}
