// The built VST3 bundle as a host sees it: identity, parameters, programs,
// sound, saved state and editor, all through JUCE's VST3 hosting code.

#include "support/PitchMeasure.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every instance is created with these values and driven with them, so one second is 48000
// samples, or 93 whole blocks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The plug-in's 42 parameter names in host index order, indexed with the same i as
// getParameters(). Comparisons go through fromUTF8 because some names hold umlauts.
const char* const parameterNames[] {
    "Stimmung", "Teilung", "Periode", "Grundton", "Kammerton", "Feinstimmung", "Spreizung", "Transponieren",
    "Tasten", "Bend-Bereich", "Drift", "Welle 1", "Welle 2", "Intervall", "Fein 2", "Mischung", "Pulsbreite",
    "Rauschen", "Unison", "Verstimmung", "Stereobreite", "Filtertyp", "Cutoff", "Resonanz", "Filter-Hk.",
    "Mitlauf", "Anstieg", "Abfall", "Halten", "Ausklang", "Filter-Anstieg", "Filter-Abfall", "Filter-Halten",
    "Filter-Ausklang", "LFO-Tempo", "Vibrato", "LFO-Filter", "Gleiten", "Gleitart", "Anschlag", "Hall",
    "Lautstärke"
};

// What the host is given: the bundle folder, or on Windows the library inside
// it, which JUCE 7.0.5's Windows host wants instead.
juce::File bundle()
{
    // BRAUSEWIND_VST3_BINARY_DIR is <bundle>/Contents/<architecture>.
   #if defined(_WIN32)
    return juce::File (BRAUSEWIND_VST3_BINARY_DIR).getChildFile ("Brausewind.vst3");
   #else
    // Two steps up from <bundle>/Contents/<architecture> reach the bundle folder itself.
    return juce::File (BRAUSEWIND_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
   #endif
}

// The plug-in's own plain parameter values, as its saved state inside the host's block holds them.
std::map<juce::String, float> pluginValues (juce::AudioPluginInstance& instance)
{
    // The host's state wraps the plug-in's own state: an XML head whose IComponent child holds the
    // component state as base64. That text decodes to the plug-in's XML, with one PARAM element
    // per parameter.
    juce::MemoryBlock hosted;
    instance.getStateInformation (hosted);

    std::map<juce::String, float> values;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;

    // If any layer fails to parse, the map comes back empty, and callers catch that by checking
    // its size.
    if (component == nullptr)
        return values;

    juce::MemoryBlock block;
    block.fromBase64Encoding (component->getAllSubText());

    // Each PARAM id becomes a key, so a repeated id would keep only the last value.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (const auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = (float) parameter->getDoubleAttribute ("value");

    return values;
}

// All tests share one scan of the bundle, but each test creates its own fresh instances from the
// shared description.
class HostedPlugin : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The GUI initialiser is created first so that JUCE, including its message manager, is
        // running before any format, instance or editor exists.
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        formats = std::make_unique<juce::AudioPluginFormatManager>();
        formats->addDefaultFormats();

        juce::VST3PluginFormat vst3;
        juce::OwnedArray<juce::PluginDescription> found;
        // description stays null unless the scan finds exactly one type; SetUp then fails every
        // test with its message.
        vst3.findAllTypesForFile (found, bundle().getFullPathName());

        if (found.size() == 1)
            description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    static void TearDownTestSuite()
    {
        // These are released in reverse order of creation, so the initialiser goes last, after
        // everything that needed it.
        description.reset();
        formats.reset();
        juceInitialiser.reset();
    }

    // The ASSERTs stop a test before its body runs, so test bodies may dereference description
    // freely.
    void SetUp() override
    {
        ASSERT_TRUE (bundle().exists()) << bundle().getFullPathName();
        ASSERT_NE (description, nullptr) << "the bundle holds exactly one plug-in";
    }

    static std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        // EXPECT is used rather than ASSERT because a fatal assertion cannot be used in a function
        // that returns a value; each caller asserts the result itself.
        juce::String error;
        auto instance = formats->createPluginInstance (*description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // A parameter is matched by its displayed name, with 1024 as a length limit large enough that
    // no name is shortened. With no match, it records a non-fatal failure and returns nullptr.
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const char* utf8Name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == juce::String::fromUTF8 (utf8Name))
                return parameter;

        ADD_FAILURE() << "no parameter " << utf8Name;
        return nullptr;
    }

    // normalised is the host's 0..1 value. If the name is missing, the failure is already recorded
    // and nothing is set.
    static void setParameter (juce::AudioPluginInstance& instance, const char* utf8Name, float normalised)
    {
        if (auto* parameter = findParameter (instance, utf8Name))
            parameter->setValueNotifyingHost (normalised);
    }

    // These static members live for the whole suite, from SetUpTestSuite to TearDownTestSuite.
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    static std::unique_ptr<juce::AudioPluginFormatManager> formats;
    static std::unique_ptr<juce::PluginDescription> description;
};

std::unique_ptr<juce::ScopedJuceInitialiser_GUI> HostedPlugin::juceInitialiser;
std::unique_ptr<juce::AudioPluginFormatManager> HostedPlugin::formats;
std::unique_ptr<juce::PluginDescription> HostedPlugin::description;

} // namespace

// Checks that the scanned description and a live instance agree: no inputs, two outputs, and MIDI
// accepted.
TEST_F (HostedPlugin, DescribesItselfAsTheStereoInstrument)
{
    EXPECT_EQ (description->name, "Brausewind");
    EXPECT_EQ (description->manufacturerName, "Morvik Soft");
    EXPECT_EQ (description->version, "1.1.0");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Brausewind");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
}

TEST_F (HostedPlugin, ListsTheParametersInOrderBeforeTheWrappersOwn)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    // The plug-in's 42 parameters must come first, and at least one wrapper parameter must follow
    // them.
    ASSERT_GT (parameters.size(), 42);

    for (int i = 0; i < 42; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (1024), juce::String::fromUTF8 (parameterNames[i])) << "index " << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << parameterNames[i];
    }

    // Whatever follows is added by JUCE's VST3 wrapper.
    for (int i = 42; i < parameters.size(); ++i)
    {
        // Every parameter past index 41 must be one the wrapper adds; any other name would mean
        // the plug-in published an unexpected parameter.
        const auto name = parameters[i]->getName (1024);
        EXPECT_TRUE (name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC")) << name;
    }

    // Wrapper parameters are named in English; the plug-in's value texts below are in German.
    EXPECT_NE (instance->getBypassParameter(), nullptr);

    // Value texts reach the host.
    EXPECT_EQ (findParameter (*instance, "Teilung")->getCurrentValueAsText(), "12 Stufen");
    // These read fresh defaults through the host, so they also pin the default values themselves.
    EXPECT_EQ (findParameter (*instance, "Cutoff")->getCurrentValueAsText(), "6.0 kHz");
    EXPECT_EQ (findParameter (*instance, "Grundton")->getCurrentValueAsText(), "C4");
    EXPECT_EQ (findParameter (*instance, "Welle 1")->getCurrentValueAsText(), juce::String::fromUTF8 ("Sägezahn"));
}

TEST_F (HostedPlugin, AHostsTextFieldReadsTypedValuesAsShown)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Each case types text the way a user might, with a decimal comma or a unit. The host converts
    // it to a normalised value and back to text, which must equal shown; "1901,96", for example,
    // lands on "1902.0 ct".
    const struct
    {
        const char* name;
        const char* typed;
        const char* shown;
    } cases[] {
        { "Resonanz", "42", "42 %" },          { "Periode", "1901,96", "1902.0 ct" },
        { "Cutoff", "6,5 kHz", "6.5 kHz" },    { "Anstieg", "300 ms", "300 ms" },
        { "Lautstärke", "-3,5 dB", "-3.5 dB" }, { "Gleiten", "aus", "aus" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (parameter->getValueForText (c.typed), 1024), c.shown) << c.name << ": " << c.typed;
    }
}

TEST_F (HostedPlugin, PublishesTheFactoryProgramsWithTheirNames)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // This is an ASSERT so the loop below never asks for programs that do not exist. Indices 0, 1,
    // 13 and 17 check the start, middle and end of the list.
    ASSERT_EQ (instance->getNumPrograms(), 18);

    EXPECT_EQ (instance->getProgramName (0), "Grundklang");
    EXPECT_EQ (instance->getProgramName (1), juce::String::fromUTF8 ("Vierteltöne – Fläche"));
    EXPECT_EQ (instance->getProgramName (13), juce::String::fromUTF8 ("5-TET – Makro-Bass"));
    EXPECT_EQ (instance->getProgramName (17), juce::String::fromUTF8 ("72-TET – Mikro-Glissando"));

    for (int i = 0; i < 18; ++i)
        EXPECT_TRUE (instance->getProgramName (i).isNotEmpty()) << "program " << i;
}

TEST_F (HostedPlugin, PlaysInTheTuningSetThroughItsParameters)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // 19 equal steps per octave; one clean sine oscillator, no reverb.
    setParameter (*instance, "Teilung", (19.0f - 1.0f) / 95.0f);
    // Teilung is given (19 − 1) / 95 = 18/95 ≈ 0.189; the state test uses the same mapping and
    // reads it back as "19 Stufen".
    setParameter (*instance, "Welle 1", 0.0f);
    setParameter (*instance, "Mischung", 0.0f);
    setParameter (*instance, "Hall", 0.0f);

    // Preparation happens after the parameters are set; the values reach the processor with the
    // first block.
    instance->prepareToPlay (sampleRate, blockSize);

    constexpr int stepsAboveRoot = 5;
    // This is five of 19 equal steps above the reference: 261.6255653 × 2^(5/19) ≈ 261.63 × 1.2001
    // ≈ 313.98 Hz, played by MIDI note 65.
    const double expected = 261.6255653 * std::pow (2.0, stepsAboveRoot / 19.0);

    // 48000 / 512 = 93.75, truncated to 93 blocks, which is 47616 samples.
    const int totalBlocks = (int) (1.0 * sampleRate) / blockSize;
    std::vector<float> rendered;
    // The buffer always has at least two channels, whatever the instance reports, so channel 0
    // exists and stereo output fits.
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    for (int block = 0; block < totalBlocks; ++block)
    {
        juce::MidiBuffer midi;

        if (block == 1) // the parameter changes arrive with the first block
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + stepsAboveRoot, (juce::uint8) 100), 0);

        // Clearing each block means every block starts from silence rather than from the previous
        // block's samples.
        buffer.clear();
        instance->processBlock (buffer, midi);
        // Only the left channel is collected.
        rendered.insert (rendered.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    instance->releaseResources();

    // Only the second half is measured: 23808 samples starting about 0.5 s in, after the note's
    // onset.
    const int half = (int) rendered.size() / 2;
    const double measured = testsupport::measureFrequency (rendered.data() + half, half, sampleRate);
    ASSERT_GT (measured, 0.0) << "no tone";
    // The error in cents is 1200 × log2(measured / expected). For example, 314.16 Hz against
    // 313.98 Hz gives about 0.99 cent, just inside the limit.
    EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 1.0) << measured << " Hz, expected " << expected;
}

TEST_F (HostedPlugin, StateRestoresEveryParameterInAnotherInstance)
{
    auto original = createInstance();
    ASSERT_NE (original, nullptr);

    // Values on the parameters' own steps, away from their defaults.
    setParameter (*original, "Teilung", (19.0f - 1.0f) / 95.0f);
    setParameter (*original, "Grundton", 40.0f / 72.0f);
    setParameter (*original, "Stimmung", 17.0f / 24.0f);
    setParameter (*original, "Transponieren", 50.0f / 96.0f);
    setParameter (*original, "Welle 2", 1.0f);
    setParameter (*original, "Mischung", 0.25f);
    setParameter (*original, "Lautstärke", 0.5f);

    // One block hands the changes to the plug-in's processor.
    original->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    original->processBlock (buffer, midi);
    original->releaseResources();

    juce::MemoryBlock state;
    // This goes through the host wrapper, so the block is the host's XML with the component state
    // inside, the same form pluginValues parses.
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    // The second instance starts at its defaults, so every value that matches afterwards came from
    // the state.
    restored->setStateInformation (state.getData(), (int) state.getSize());

    const auto& before = original->getParameters();
    const auto& after = restored->getParameters();

    // Both the normalised value and the shown text are compared, for the plug-in's 42 parameters
    // only; wrapper parameters are left out.
    for (int i = 0; i < 42; ++i)
    {
        EXPECT_NEAR (after[i]->getValue(), before[i]->getValue(), 1.0e-5f) << parameterNames[i];
        EXPECT_EQ (after[i]->getCurrentValueAsText(), before[i]->getCurrentValueAsText()) << parameterNames[i];
    }

    EXPECT_EQ (findParameter (*restored, "Teilung")->getCurrentValueAsText(), "19 Stufen");
    EXPECT_EQ (findParameter (*restored, "Grundton")->getCurrentValueAsText(), "E4");
}

TEST_F (HostedPlugin, RestoredStateStandsWhateverTheHostDidBefore)
{
    // A host's automation and a validator's parameter fuzzing move every
    // parameter, the program among them, from the message thread or from the
    // audio thread between blocks; then the host restores a saved state and
    // plays on. Whatever came before, the restored values must stand.
    struct Case
    {
        const char* moves;
        bool onMessageThread, onAudioThread;
    };

    const Case cases[] {
        { "on the message thread", true, false },
        { "on the audio thread", false, true },
        { "on both threads", true, true },
    };

    for (const auto& c : cases)
    {
        // A juce::Random built with a fixed seed repeats its sequence, so a failing seed can be
        // replayed exactly.
        for (int seed = 1; seed <= 5; ++seed)
        {
            SCOPED_TRACE (juce::String ("parameters moved ") + c.moves + ", seed " + juce::String (seed));
            auto instance = createInstance();
            ASSERT_NE (instance, nullptr);

            juce::Random random (seed);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto& parameters = instance->getParameters();

            const auto play = [&] (int numBlocks)
            {
                for (int block = 0; block < numBlocks; ++block)
                {
                    midi.clear();
                    instance->processBlock (buffer, midi);
                }
            };

            // Every hosted parameter: the plug-in's, the program, bypass and the MIDI controllers.
            const auto moveParameters = [&] (bool onlySome)
            {
                // With onlySome, each parameter moves with a one-in-two chance from nextBool;
                // otherwise every parameter moves. setValue is called directly, without notifying
                // the host.
                for (auto* parameter : parameters)
                    if (! onlySome || random.nextBool())
                        parameter->setValue (random.nextFloat());
            };

            instance->prepareToPlay (sampleRate, blockSize);

            // Random plug-in values come first, with two blocks to hand them over, so the saved
            // state differs from the defaults.
            for (int i = 0; i < 42; ++i)
                parameters[i]->setValue (random.nextFloat());

            play (2);
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            // expected holds the values as saved. Its size check fails both when a parameter is
            // missing from the state and when pluginValues could not parse the block.
            const auto expected = pluginValues (*instance);
            ASSERT_EQ (expected.size(), 42u);

            if (c.onAudioThread)
            {
                // A separate thread stands in for the audio thread and is joined before anything
                // else runs, so its moves never overlap the message thread's. Alone, it moves a
                // random subset only before block 1; together with the message thread, it moves
                // one before each of its four blocks.
                std::thread audio ([&]
                {
                    for (int block = 0; block < 4; ++block)
                    {
                        if (block == 1 || c.onMessageThread)
                            moveParameters (true);

                        play (1);
                    }
                });
                audio.join();
            }

            if (c.onMessageThread)
            {
                moveParameters (false);
                // With both threads, no further blocks are played here, so the restore follows
                // straight after the message-thread moves.
                play (c.onAudioThread ? 0 : 2);
            }

            instance->setStateInformation (saved.getData(), (int) saved.getSize());

            for (int round = 0; round < 2; ++round)
            {
                // Messages queued on the message thread get 40 ms to run, twice, with blocks in
                // between. Any queued update that lands after the restore would overwrite restored
                // values and fail the check below.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
                play (2);
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
            // The values are read back through the saved state, so they are the plug-in's own
            // values rather than what the host parameters report.
            const auto actual = pluginValues (*instance);
            juce::StringArray notRestored;

            // The tolerance is 1e-4 × max(1, |value|): an absolute 0.0001 for values up to 1, and
            // relative above that, for example 0.12 for a value of 1200. at() throws if an id is
            // missing from actual, and gtest reports that as a failure.
            for (const auto& [id, value] : expected)
                if (std::abs (actual.at (id) - value) > 1.0e-4f * std::max (1.0f, std::abs (value)))
                    notRestored.add (id + " " + juce::String (actual.at (id)) + " instead of " + juce::String (value));

            EXPECT_TRUE (notRestored.isEmpty()) << notRestored.joinIntoString (", ");
            instance->releaseResources();
        }
    }
}

TEST_F (HostedPlugin, OpensItsOwnEditorAtTheDesignSize)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The expected design size is 1180 × 862.
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 862);

    // The instance is told before the editor is destroyed, so it drops its record of the active
    // editor instead of keeping a pointer to a deleted one.
    instance->editorBeingDeleted (editor.get());
    editor.reset();
}

int main (int argc, char** argv)
{
    // gtest removes its own flags from argc and argv before the tests run.
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
