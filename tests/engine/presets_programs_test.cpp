// Factory presets as the host sees them: program names, applying a program,
// and setting single parameters from plain values.

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "engine/Presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace brausewind;

namespace
{

// Converts the stored 0..1 value back through the parameter's own range, so the result is in the
// unit the parameter shows (cutoff in Hz, gain in dB) and can be compared with the plain numbers
// the presets hold.
float plainValue (BrausewindProcessor& processor, const char* id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// One plain value per id, in the order of ids::all, so two snapshots compare element by element
// and are equal only if every parameter matches.
std::vector<float> snapshot (BrausewindProcessor& processor)
{
    std::vector<float> values;

    for (auto* id : ids::all)
        values.push_back (plainValue (processor, id));

    return values;
}

// Every parameter at the preset's value when it names one, else at its default.
void expectPresetApplied (BrausewindProcessor& processor, int index)
{
    // The preset's values are keyed by id so each parameter can be looked up; if a preset named
    // one id twice, the later entry would win here.
    std::map<std::string, float> named;

    for (const auto& value : getFactoryPresets()[(size_t) index].values)
        named[value.parameterId] = value.value;

    for (auto* id : ids::all)
    {
        auto* parameter = processor.apvts.getParameter (id);
        const auto found = named.find (id);
        // An id the preset does not name must sit at its default, which is what shows a program
        // change that overwrote only the values it names.
        const float expected = found != named.end() ? found->second
                                                    : parameter->convertFrom0to1 (parameter->getDefaultValue());
        // The tolerance grows with the size of the value: 1e-4 for anything up to 1 in size, 2.0
        // for a cutoff of 20000.
        EXPECT_NEAR (plainValue (processor, id), expected, 1.0e-4f * std::max (1.0f, std::abs (expected)))
            << "program " << index << ", " << id;
    }
}

// A host's own copy of the parameter values, kept up to date only by what the
// processor tells it.
struct HostView final : juce::AudioProcessorListener
{
    // The values are copied before the listener is added, so from then on they change only through
    // notifications.
    explicit HostView (BrausewindProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        processor.addListener (this);
    }

    // The listener is removed on destruction so the processor never calls into a dead object; a
    // HostView must not outlive the processor it holds by reference.
    ~HostView() override { processor.removeListener (this); }

    // The index is the processor's parameter index, the same one the constructor used to fill the
    // vector, so each notification lands in the slot it belongs to.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[(size_t) index] = value;
        // Counting every callback lets a test demand that an operation told the host nothing at
        // all.
        ++notifications;
    }

    // Required by the listener interface; these tests only follow parameter values.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    BrausewindProcessor& processor;
    std::vector<float> values;
    int notifications = 0;
};

} // namespace

TEST (Programs, HostSeesTheEighteenFactoryNames)
{
    BrausewindProcessor processor;

    const char* names[] {
        "Grundklang",
        "Vierteltöne – Fläche",
        "19-TET – Orgel",
        "31-TET – Huygens-Chor",
        "Bohlen-Pierce – Glocke",
        "Gamelan Pelog",
        "Slendro – Gong",
        "Partch – Chromelodeon",
        "Naturtonreihe – Bordun",
        "Carlos Alpha – Streicher",
        "Maqam Rast – Ney",
        "Werckmeister – Cembalo",
        "Reine Stimmung – Orgel",
        "5-TET – Makro-Bass",
        "Goldene Stufen – Treppe",
        "Gespreizte Oktave – E-Piano",
        "Carlos Gamma – Schwebung",
        "72-TET – Mikro-Glissando",
    };

    // Asserted, not expected, so the loop below never asks for names beyond the table.
    ASSERT_EQ (processor.getNumPrograms(), 18);

    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (processor.getProgramName (i), juce::String::fromUTF8 (names[i])) << "program " << i;

    // The dash is one character, U+2013, not a hyphen or mangled bytes.
    const auto last = processor.getProgramName (17);
    // 24 code points: "72-TET " is 7, the dash 1, " Mikro-Glissando" 16; bytes read the wrong way
    // would make the string longer, and the dash must sit at index 7.
    EXPECT_EQ (last.length(), 24);
    EXPECT_EQ (last[7], (juce::juce_wchar) 0x2013);
    EXPECT_EQ (std::string (last.toRawUTF8()), "72-TET \xE2\x80\x93 Mikro-Glissando");

    // Indices outside 0..17 give an empty name rather than failing.
    EXPECT_EQ (processor.getProgramName (-1), juce::String());
    EXPECT_EQ (processor.getProgramName (18), juce::String());

    // A rename request is ignored: the factory names stay as they are.
    processor.changeProgramName (3, "Umbenannt");
    EXPECT_EQ (processor.getProgramName (3), juce::String::fromUTF8 ("31-TET – Huygens-Chor"));
}

TEST (Programs, EveryPresetValueIsALegalSettingOfARealParameter)
{
    BrausewindProcessor processor;

    for (const auto& preset : getFactoryPresets())
    {
        for (const auto& value : preset.values)
        {
            auto* parameter = processor.apvts.getParameter (value.parameterId);
            // Asserted so the snap on the next line never dereferences a null parameter.
            ASSERT_NE (parameter, nullptr) << preset.name << ": " << value.parameterId;

            // A value already on the range's grid and inside its bounds comes back from
            // snapToLegalValue unchanged, so a mismatch means the preset holds a value the knob
            // could never reach.
            const float snapped = parameter->getNormalisableRange().snapToLegalValue (value.value);
            EXPECT_NEAR (snapped, value.value, 1.0e-4f * std::max (1.0f, std::abs (value.value)))
                << preset.name << ": " << value.parameterId;
        }
    }
}

TEST (Programs, ApplyingAProgramStartsFromTheDefaults)
{
    BrausewindProcessor processor;
    // A new processor reports program 0 before any program has been chosen.
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Hand-made settings first, so a reset that misses a parameter shows.
    for (auto* id : ids::all)
        processor.setParameterValue (id, processor.apvts.getParameter (id)->getNormalisableRange().end);

    // 13 sets "root", 1 does not; 11 sets "layout", 2 does not.
    for (int index : { 13, 1, 11, 2, 0, 4, 3, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 0 })
    {
        // Each program is applied on top of whatever the previous one left, and the sequence ends
        // on 0 again after all 18 have been applied.
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), index);
        expectPresetApplied (processor, index);

        if (index == 13)
        {
            // Program 13 sets the root, which is shown as the note name "C2"; program 1 right
            // after must show "C4" again, the text of the root's default.
            EXPECT_EQ (processor.apvts.getParameter (ids::root)->getCurrentValueAsText(), "C2");
            EXPECT_FLOAT_EQ (plainValue (processor, ids::divisions), 5.0f);
        }
        if (index == 1)
        {
            EXPECT_EQ (processor.apvts.getParameter (ids::root)->getCurrentValueAsText(), "C4");
        }
        if (index == 11)
        {
            EXPECT_FLOAT_EQ (plainValue (processor, ids::layout), 1.0f);
        }
        if (index == 2)
        {
            EXPECT_FLOAT_EQ (plainValue (processor, ids::layout), 0.0f);
        }
    }
}

TEST (Programs, ProgramNumbersOutsideTheTableChangeNothing)
{
    BrausewindProcessor processor;
    processor.setCurrentProgram (4);
    processor.setParameterValue (ids::gain, -12.0f); // a hand edit keeps program 4 current
    const auto before = snapshot (processor);
    // The host view is made only after the setup, so any notification it counts comes from the
    // out-of-range calls below.
    HostView host (processor);

    for (int index : { 18, -1, 1000 })
    {
        processor.setCurrentProgram (index);
        // The program stays at 4, and the hand edit to gain survives, because the snapshot must
        // still match.
        EXPECT_EQ (processor.getCurrentProgram(), 4);
        EXPECT_EQ (snapshot (processor), before);
    }

    // Ignoring a bad program number also means the host is told nothing.
    EXPECT_EQ (host.notifications, 0);
}

TEST (Programs, HostLearnsEveryValueAProgramSets)
{
    BrausewindProcessor processor;

    for (auto* id : ids::all)
        processor.setParameterValue (id, processor.apvts.getParameter (id)->getNormalisableRange().end);

    // The host's copy starts from the hand-made values, so a program change that leaves it out of
    // step shows as a mismatch.
    HostView host (processor);

    // 13 sets "root" and "divisions", 1 puts "root" back to its default and sets
    // other values; 0 puts everything back.
    for (int index : { 13, 1, 0 })
    {
        processor.setCurrentProgram (index);

        // After every program, each of the host's values must equal the processor's current value,
        // so every change a program makes, including a return to a default, has reached the host.
        for (int i = 0; i < ids::count; ++i)
            EXPECT_EQ (host.values[(size_t) i], processor.getParameters()[i]->getValue())
                << "program " << index << ", " << ids::all[i];
    }
}

// setParameterValue takes plain values and moves them onto the parameter's grid and into its
// bounds: 701.96 on period lands on 702, 50000 on cutoff on its top of 20000, 200 divisions on 96.
TEST (SetParameterValue, SnapsPlainValuesToTheParameter)
{
    BrausewindProcessor processor;

    struct Case
    {
        const char* id;
        float plain;
        float expected;
    };

    const Case cases[] {
        { ids::period, 701.96f, 702.0f },
        { ids::cutoff, 440.4f, 440.0f },
        { ids::cutoff, 50000.0f, 20000.0f },
        { ids::attack, 0.0f, 0.001f },
        { ids::mix, 0.3336f, 0.334f },
        { ids::divisions, 19.4f, 19.0f },
        { ids::divisions, 200.0f, 96.0f },
        { ids::transpose, -100.0f, -48.0f },
        { ids::system, 30.0f, 24.0f },
        { ids::wave1, 3.0f, 3.0f },
        { ids::fenv, -0.5f, -0.5f },
    };

    for (const auto& c : cases)
    {
        processor.setParameterValue (c.id, c.plain);
        EXPECT_NEAR (plainValue (processor, c.id), c.expected, 1.0e-4f * std::max (1.0f, std::abs (c.expected)))
            << c.id << " set to " << c.plain;
        // The atomic raw value read on the audio thread must show the same snapped plain value as
        // the parameter itself.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (c.id)->load(), c.expected,
                     1.0e-4f * std::max (1.0f, std::abs (c.expected)))
            << "the audio thread's raw value follows";
    }

    const auto before = snapshot (processor);
    // An id that is not a parameter, or an empty one, changes nothing: the snapshot stays equal.
    processor.setParameterValue ("volume", 0.5f);
    processor.setParameterValue ("", 0.5f);
    EXPECT_EQ (snapshot (processor), before);
}
