// The processor as a wrapper sees it: identity, start values, bus rule, lifecycle.

#include "processor_testing.h"

#include <gtest/gtest.h>

using namespace proctest;
using brausewind::Scale;

// A new processor's fixed facts: name, a tail of 4 seconds, MIDI in but not out, an editor,
// program 0, no note seen yet, and a state tree typed "BRAUSEWIND".
TEST (Processor, newInstanceReportsItsIdentityAndStartValues)
{
    BrausewindProcessor p;

    EXPECT_EQ (p.getName(), "Brausewind");
    EXPECT_EQ (p.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.editorPage, 0);
    EXPECT_EQ (p.lastNote.load(), -1);
    EXPECT_EQ (p.lastHostNote.load(), -1);
    EXPECT_EQ (p.hostNoteCount.load(), 0);
    EXPECT_EQ (p.scopeWritePosition.load(), 0);
    EXPECT_EQ (p.apvts.state.getType().toString(), "BRAUSEWIND");

    // No inputs, one stereo output bus named "Output".
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    // Until a file is loaded the scala name is the placeholder text and the custom name is empty;
    // no tuning change has been counted yet.
    EXPECT_EQ (Access::scalaName (p), "keine Datei geladen");
    EXPECT_TRUE (Access::customName (p).isEmpty());
    EXPECT_EQ (Access::tuningVersion (p), 0);

    // The default scale is twelve steps of 100 cents ending on the 1200-cent period.
    const Scale twelve { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 };
    EXPECT_EQ (Access::scalaSteps (p), twelve);
    EXPECT_EQ (Access::customSteps (p), twelve);
    // The room for the largest scale is there before any audio runs.
    EXPECT_GE (Access::scalaSteps (p).capacity(), (size_t) brausewind::maxScaleSteps);
    EXPECT_GE (Access::customSteps (p).capacity(), (size_t) brausewind::maxScaleSteps);

    // The keymap starts as the identity around key 60: key k maps to step k - 60, so key 0 gives
    // -60 and key 127 gives 67.
    EXPECT_EQ (Access::keymap (p)[0], -60);
    EXPECT_EQ (Access::keymap (p)[60], 0);
    EXPECT_EQ (Access::keymap (p)[127], 67);

    auto& synth = Access::synth (p);
    // Sixteen voices share one sound, and a seventeenth note takes over a sounding voice.
    EXPECT_EQ (synth.getNumVoices(), 16);
    EXPECT_EQ (synth.getNumSounds(), 1);
    EXPECT_TRUE (synth.isNoteStealingEnabled());

    for (int system = 0; system < brausewind::numTuningSystems; ++system)
    {
        // Systems 0, 23 and 24 must have no stored step list; every other system must have one.
        const bool computed = system == 0 || system == 23 || system == 24;
        EXPECT_EQ (Access::systemSteps (p)[(size_t) system].empty(), computed) << "system " << system;
    }

    // The voices' tuning starts on root 60 with 12 steps and a 1200-cent period.
    const auto& tuning = Access::voiceTuning (p);
    EXPECT_EQ (tuning.rootNote, 60);
    EXPECT_EQ (tuning.numSteps(), 12);
    EXPECT_DOUBLE_EQ (tuning.period, 1200.0);
}

// The output must be mono or stereo; the input layout plays no part, and a layout with no output
// bus at all is refused.
TEST (Processor, acceptsMonoOrStereoOutputWhateverTheInput)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* label;
        juce::Array<Set> inputs;
        juce::Array<Set> outputs;
        bool accepted;
    };

    const Case cases[] = {
        { "stereo", {}, { Set::stereo() }, true },
        { "mono", {}, { Set::mono() }, true },
        { "quadraphonic", {}, { Set::quadraphonic() }, false },
        { "5.1", {}, { Set::create5point1() }, false },
        { "7.1", {}, { Set::create7point1() }, false },
        { "disabled output", {}, { Set::disabled() }, false },
        { "no output bus", {}, {}, false },
        { "stereo with stereo input", { Set::stereo() }, { Set::stereo() }, true },
        { "mono with 5.1 input", { Set::create5point1() }, { Set::mono() }, true },
        { "stereo with disabled input", { Set::disabled() }, { Set::stereo() }, true },
        { "quadraphonic with stereo input", { Set::stereo() }, { Set::quadraphonic() }, false },
    };

    BrausewindProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted) << c.label;
    }
}

// Two processors from the factory function share no state: a loaded scale, a program change and a
// cutoff set on the first leave the second at its start values.
TEST (Processor, factoryFunctionMakesAnIndependentProcessor)
{
    std::unique_ptr<juce::AudioProcessor> a (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> b (createPluginFilter());

    auto* first = dynamic_cast<BrausewindProcessor*> (a.get());
    auto* second = dynamic_cast<BrausewindProcessor*> (b.get());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // A scala text with a description line, a count of 3 and three pitches, loaded under the name
    // "drei".
    first->loadScala ("Drei\n3\n150.0\n450.0\n1300.0\n", "drei");
    first->setCurrentProgram (4);
    set (*first, ids::cutoff, 500.0f);

    EXPECT_EQ (second->getScalaName(), "keine Datei geladen");
    EXPECT_EQ (second->getCurrentProgram(), 0);
    EXPECT_EQ (second->getSystem(), 0);
    // 6000 Hz is the cutoff a new processor starts with.
    EXPECT_FLOAT_EQ (get (*second, ids::cutoff), 6000.0f);
    EXPECT_EQ (Access::tuningVersion (*second), 0);
}

// After releaseResources the processor must play again once prepared at a different rate and block
// size.
TEST (Processor, playsAgainAfterReleaseResourcesAndANewPrepare)
{
    BrausewindProcessor p;
    makePlainSine (p);

    // 4800 samples at 48 kHz are a tenth of a second, ten blocks of 480.
    p.prepareToPlay (sampleRate, 480);
    EXPECT_GT (peak (render (p, noteOn (60), 4800)), 0.05f);

    p.releaseResources();
    // 4410 samples in blocks of 256 make 17 full blocks and a last one of 58 samples.
    p.prepareToPlay (44100.0, 256);

    const auto out = render (p, noteOn (67), 4410, 256);
    EXPECT_GT (peak (out), 0.05f);
    EXPECT_TRUE (allFinite (out));
    // lastNote follows the most recent note-on, here key 67.
    EXPECT_EQ (p.lastNote.load(), 67);
}
