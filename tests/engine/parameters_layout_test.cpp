// The 42 host parameters: identity, ranges, defaults and the texts hosts and
// knobs show for their values.

#include "engine/ParameterIds.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace brausewind;

namespace
{

// Selects which concrete JUCE parameter class the test expects the host parameter to be; for
// choice rows the test also checks the size of the choices list.
enum class Kind
{
    floating,
    integer,
    choice
};

// One row per host parameter, in the same order as processor.getParameters() and ids::all, because
// the test matches them by index.
struct Expected
{
    const char* id;
    const char* name; // UTF-8
    Kind kind;
    // For choice rows these describe the index range, so end is the number of choices minus one.
    float start, end, interval;
    float centre; // value at normalised 0.5 of a skewed range; 0 when unskewed
    // Stored as a plain value; the test converts the parameter's normalised default back to plain
    // before comparing it.
    float defaultValue;
    // Each value is normalised through the parameter's own range before getText is called, so
    // these texts also exercise that round trip.
    std::vector<std::pair<float, const char*>> texts; // plain value -> shown text (UTF-8)
};

Expected floatParam (const char* id, const char* name, float start, float end, float interval, float centre,
                     float defaultValue, std::vector<std::pair<float, const char*>> texts)
{
    return { id, name, Kind::floating, start, end, interval, centre, defaultValue, std::move (texts) };
}

// Builds an unskewed 0..1 range in steps of 0.001 whose texts are percentages, e.g. 0.5 shows "50
// %".
Expected unitParam (const char* id, const char* name, float defaultValue)
{
    return floatParam (id, name, 0.0f, 1.0f, 0.001f, 0.0f, defaultValue,
                       { { 0.0f, "0 %" }, { 0.5f, "50 %" }, { 1.0f, "100 %" } });
}

// Row-specific texts come first and the four shared ones are appended. Together they pin the
// switch from milliseconds to seconds: 0.999 shows "999 ms", but 1.0 shows "1.00 s".
Expected timeParam (const char* id, const char* name, float defaultValue, std::vector<std::pair<float, const char*>> texts = {})
{
    texts.insert (texts.end(), { { 0.001f, "1 ms" }, { 0.999f, "999 ms" }, { 1.0f, "1.00 s" }, { 10.0f, "10.00 s" } });
    // The range runs from 1 ms to 10 s, and its skew must put 0.4 s at the knob's middle.
    return floatParam (id, name, 0.001f, 10.0f, 0.001f, 0.4f, defaultValue, std::move (texts));
}

Expected intParam (const char* id, const char* name, int minimum, int maximum, int defaultValue,
                   std::vector<std::pair<float, const char*>> texts)
{
    // A step of 1 and a centre of 0 mean the test requires an integer range with a skew of exactly
    // 1.
    return { id, name, Kind::integer, (float) minimum, (float) maximum, 1.0f, 0.0f, (float) defaultValue, std::move (texts) };
}

Expected choiceParam (const char* id, const char* name, int numChoices, int defaultIndex,
                      std::vector<std::pair<float, const char*>> texts)
{
    // E.g. "system" with 25 choices gets the range 0..24, and the test then expects exactly 25
    // choice strings.
    return { id, name, Kind::choice, 0.0f, (float) (numChoices - 1), 1.0f, 0.0f, (float) defaultIndex, std::move (texts) };
}

const std::vector<Expected>& expectedLayout()
{
    // Built once and reused by every call. The order of the rows is part of what is tested, since
    // a host addresses parameters by index.
    static const std::vector<Expected> rows {
        choiceParam ("system", "Stimmung", 25, 0, { { 0.0f, "Gleichstufig (frei)" }, { 24.0f, "Eigene (bearbeitet)" } }),
        intParam ("divisions", "Teilung", 1, 96, 12, { { 1.0f, "1 Stufe" }, { 2.0f, "2 Stufen" }, { 96.0f, "96 Stufen" } }),
        floatParam ("period", "Periode", 100.0f, 3600.0f, 0.1f, 1200.0f, 1200.0f, { { 1200.0f, "1200.0 ct" }, { 701.96f, "702.0 ct" } }),
        choiceParam ("root", "Grundton", 73, 36,
                     { { 0.0f, "C1" }, { 1.0f, "C#1" }, { 11.0f, "B1" }, { 36.0f, "C4" }, { 45.0f, "A4" }, { 72.0f, "C7" } }),
        floatParam ("a4", "Kammerton", 380.0f, 480.0f, 0.1f, 0.0f, 440.0f, { { 440.0f, "440.0 Hz" }, { 415.3f, "415.3 Hz" } }),
        floatParam ("fine", "Feinstimmung", -100.0f, 100.0f, 0.1f, 0.0f, 0.0f,
                    { { 0.0f, "0.0 ct" }, { 0.1f, "+0.1 ct" }, { -0.1f, "-0.1 ct" }, { 9.9f, "+9.9 ct" }, { 10.0f, "+10 ct" },
                      { 12.3f, "+12.3 ct" }, { -9.9f, "-9.9 ct" }, { -10.0f, "-10 ct" }, { -100.0f, "-100 ct" } }),
        floatParam ("stretch", "Spreizung", -100.0f, 100.0f, 0.1f, 0.0f, 0.0f, { { 0.0f, "0.0 ct" }, { 12.0f, "+12 ct" } }),
        intParam ("transpose", "Transponieren", -48, 48, 0, { { 0.0f, "0 St." }, { 1.0f, "+1 St." }, { -12.0f, "-12 St." } }),
        choiceParam ("layout", "Tasten", 3, 0, { { 0.0f, "Fortlaufend" }, { 1.0f, "Klaviergriff" }, { 2.0f, "Mapping" } }),
        floatParam ("bend", "Bend-Bereich", 0.0f, 2400.0f, 1.0f, 300.0f, 200.0f, { { 200.0f, "200 ct" }, { 2400.0f, "2400 ct" } }),
        floatParam ("drift", "Drift", 0.0f, 50.0f, 0.1f, 10.0f, 0.0f, { { 0.0f, "0.0 ct" }, { 12.5f, "12.5 ct" } }),
        choiceParam ("wave1", "Welle 1", 5, 2,
                     { { 0.0f, "Sinus" }, { 1.0f, "Dreieck" }, { 2.0f, "Sägezahn" }, { 3.0f, "Rechteck" }, { 4.0f, "Puls" } }),
        choiceParam ("wave2", "Welle 2", 5, 3,
                     { { 0.0f, "Sinus" }, { 1.0f, "Dreieck" }, { 2.0f, "Sägezahn" }, { 3.0f, "Rechteck" }, { 4.0f, "Puls" } }),
        intParam ("osc2steps", "Intervall", -48, 48, 0, { { 0.0f, "0 St." }, { 7.0f, "+7 St." }, { -5.0f, "-5 St." } }),
        floatParam ("osc2fine", "Fein 2", -100.0f, 100.0f, 0.1f, 0.0f, 7.0f, { { 7.0f, "+7.0 ct" }, { -8.0f, "-8.0 ct" } }),
        unitParam ("mix", "Mischung", 0.35f),
        floatParam ("pw", "Pulsbreite", 0.05f, 0.95f, 0.001f, 0.0f, 0.3f, { { 0.05f, "5 %" }, { 0.3f, "30 %" }, { 0.95f, "95 %" } }),
        unitParam ("noise", "Rauschen", 0.0f),
        intParam ("unison", "Unison", 1, 8, 1, { { 1.0f, "1x" }, { 8.0f, "8x" } }),
        floatParam ("detune", "Verstimmung", 0.0f, 100.0f, 0.1f, 20.0f, 12.0f, { { 12.0f, "12.0 ct" }, { 100.0f, "100.0 ct" } }),
        unitParam ("spread", "Stereobreite", 0.5f),
        choiceParam ("ftype", "Filtertyp", 4, 0,
                     { { 0.0f, "Tiefpass" }, { 1.0f, "Bandpass" }, { 2.0f, "Hochpass" }, { 3.0f, "Kerbe" } }),
        floatParam ("cutoff", "Cutoff", 20.0f, 20000.0f, 1.0f, 1000.0f, 6000.0f,
                    { { 20.0f, "20.0 Hz" }, { 99.0f, "99.0 Hz" }, { 100.0f, "100 Hz" }, { 999.0f, "999 Hz" },
                      { 1000.0f, "1.0 kHz" }, { 6000.0f, "6.0 kHz" }, { 20000.0f, "20.0 kHz" } }),
        unitParam ("resonance", "Resonanz", 0.15f),
        floatParam ("fenv", "Filter-Hk.", -1.0f, 1.0f, 0.001f, 0.0f, 0.2f,
                    { { -1.0f, "-100 %" }, { 0.0f, "0 %" }, { 0.2f, "20 %" }, { 1.0f, "100 %" } }),
        unitParam ("keytrack", "Mitlauf", 0.5f),
        timeParam ("attack", "Anstieg", 0.01f, { { 0.01f, "10 ms" } }),
        timeParam ("decay", "Abfall", 0.3f),
        unitParam ("sustain", "Halten", 0.75f),
        timeParam ("release", "Ausklang", 0.35f, { { 0.35f, "350 ms" } }),
        timeParam ("fattack", "Filter-Anstieg", 0.005f, { { 0.005f, "5 ms" } }),
        timeParam ("fdecay", "Filter-Abfall", 0.5f),
        unitParam ("fsustain", "Filter-Halten", 0.3f),
        timeParam ("frelease", "Filter-Ausklang", 0.4f, { { 2.5f, "2.50 s" } }),
        floatParam ("lforate", "LFO-Tempo", 0.05f, 20.0f, 0.01f, 3.0f, 5.0f,
                    { { 0.05f, "0.05 Hz" }, { 5.0f, "5.00 Hz" }, { 9.99f, "9.99 Hz" }, { 10.0f, "10.0 Hz" }, { 20.0f, "20.0 Hz" } }),
        floatParam ("vibrato", "Vibrato", 0.0f, 200.0f, 0.1f, 30.0f, 0.0f, { { 0.0f, "0.0 ct" }, { 30.0f, "30.0 ct" } }),
        unitParam ("lfofilter", "LFO-Filter", 0.0f),
        floatParam ("glide", "Gleiten", 0.0f, 3.0f, 0.001f, 0.4f, 0.0f,
                    { { 0.0f, "aus" }, { 0.001f, "1 ms" }, { 0.4f, "400 ms" }, { 1.0f, "1.00 s" }, { 1.5f, "1.50 s" }, { 3.0f, "3.00 s" } }),
        choiceParam ("glidemode", "Gleitart", 2, 0, { { 0.0f, "Gleitend" }, { 1.0f, "In Stufen" } }),
        unitParam ("velocity", "Anschlag", 0.6f),
        unitParam ("hall", "Hall", 0.2f),
        floatParam ("gain", "Lautstärke", -24.0f, 6.0f, 0.1f, 0.0f, -3.0f,
                    { { -3.0f, "-3.0 dB" }, { 0.0f, "0.0 dB" }, { 6.0f, "6.0 dB" }, { -24.0f, "-24.0 dB" } }),
    };

    // Holds 42 rows; the first test asserts this count before it indexes into the rows.
    return rows;
}

// Names and texts such as "Sägezahn" or "Lautstärke" contain non-ASCII characters, so they are
// decoded explicitly as UTF-8 before being compared with juce::String values.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace

TEST (ParameterLayout, ListsTheFortyTwoParametersAsDesigned)
{
    // A fresh instance, so every parameter should still hold its default. Constructing it relies
    // on the JUCE initialiser set up in main.
    BrausewindProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto& expected = expectedLayout();

    // Both sizes are asserted first so that the loop's indexing below cannot run out of range.
    ASSERT_EQ (expected.size(), 42u);
    ASSERT_EQ (parameters.size(), 42);

    for (int i = 0; i < 42; ++i)
    {
        const auto& row = expected[(size_t) i];
        SCOPED_TRACE (row.id);

        // A failing ASSERT inside the loop ends the whole test, because there is no cast target
        // left to check.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        // Identity as the host sees it.
        EXPECT_EQ (parameter->getParameterID(), row.id);
        // Keeps the shared id table in the same order as the processor's parameter list.
        EXPECT_STREQ (ids::all[i], row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), utf8 (row.name));
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The tree lookup by id must return the very object the host sees at this index, not a
        // copy.
        EXPECT_EQ (processor.apvts.getParameter (row.id), parameter);

        switch (row.kind)
        {
            case Kind::floating: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr); break;
            case Kind::integer:  EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr); break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (choice, nullptr);
                // E.g. 25 choices for "system", whose row ends at 24.
                EXPECT_EQ (choice->choices.size(), (int) row.end + 1);
                break;
            }
        }

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FALSE (range.symmetricSkew);

        // Only skewed ranges name a centre. The tolerance is a hundredth of a step, e.g. within
        // 0.01 Hz of 1000 Hz for cutoff.
        if (row.centre != 0.0f)
        {
            EXPECT_NEAR (parameter->convertFrom0to1 (0.5f), row.centre, row.interval * 0.01f) << "knob centre";
        }
        else
        {
            // An exact comparison, because an unskewed range must keep the default skew of 1.
            EXPECT_EQ (range.skew, 1.0f);
        }

        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, row.interval * 0.01f);
        // Checks that constructing the parameter does not leave its current value anywhere other
        // than the default.
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << "a new instance starts at the default";

        // E.g. "fine" at 9.9 shows "+9.9 ct" but at 10.0 shows "+10 ct", so the format depends on
        // the magnitude of the value.
        for (const auto& [value, text] : row.texts)
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 1024), utf8 (text)) << "value " << value;
    }
}

// Calls the text functions directly with values that lie off the step grid. The choice of format
// is made on the unrounded value, so 9.96 keeps its decimal and shows "+10.0 ct", while an exact
// 10.0 shows "+10 ct".
TEST (ParameterLayout, TextsChangeFormatStrictlyAboveTheThreshold)
{
    // Values between the legal steps, which a host can still ask to have shown.
    struct Case
    {
        // Has the same signature as the formatting functions under test; the second argument is
        // passed as 0 below.
        juce::String (*toText) (float, int);
        float value;
        const char* text;
    };

    // Each case sits just below a threshold: 0.04 rounds to a zero shown without a sign, 99.94 Hz
    // stays under the switch to whole hertz, 0.9994 s stays in milliseconds, and 0.0009 s of glide
    // counts as off.
    const Case cases[] {
        { centsToText, 0.04f, "0.0 ct" },
        { centsToText, 0.05f, "+0.1 ct" },
        { centsToText, 9.96f, "+10.0 ct" },
        { frequencyToText, 99.94f, "99.9 Hz" },
        { timeToText, 0.9994f, "999 ms" },
        { glideToText, 0.0009f, "aus" },
        { lfoRateToText, 9.994f, "9.99 Hz" },
    };

    // Non-ASCII texts would need utf8(); these expected texts are ASCII only.
    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value, 0), c.text) << "value " << c.value;
}
