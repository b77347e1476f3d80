// After prepareToPlay the audio thread allocates nothing: not with busy MIDI,
// not with editor notes, not while muted keys are filtered, not in the block
// that rebuilds a 4096-step tuning.

#include "processor_testing.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <malloc.h>

#if defined(_WIN32)
 #define malloc_usable_size _msize
#endif

#include <thread>

using namespace proctest;

namespace
{
juce::String scalaText (int numSteps, double stepCents)
{
    juce::String text ("Viele Stufen\n" + juce::String (numSteps) + "\n");
    for (int i = 1; i <= numSteps; ++i)
        text << juce::String (i * stepCents, 3) << "\n";
    return text;
}

// MidiBuffer storage lives in a juce::Array, which grows with realloc rather
// than operator new, so the counter cannot see it. Its storage block (where it
// is and how big the allocator made it) must not change, other than by the swap.
std::pair<const void*, size_t> storageOf (const juce::MidiBuffer& buffer)
{
    const auto* p = buffer.data.begin();
    return { p, p == nullptr ? 0 : malloc_usable_size (const_cast<juce::uint8*> (p)) };
}

using StoragePair = std::pair<std::pair<const void*, size_t>, std::pair<const void*, size_t>>;

StoragePair storageOf (const juce::MidiBuffer& a, const juce::MidiBuffer& b)
{
    auto first = storageOf (a), second = storageOf (b);
    return first < second ? StoragePair { first, second } : StoragePair { second, first };
}

/** A busy block of host MIDI, built (and its storage reserved) outside any counted scope. */
juce::MidiBuffer busyMidi (int block)
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int i = 0; i < 12; ++i)
    {
        const int key = 36 + (block * 7 + i * 5) % 60;
        midi.addEvent (juce::MidiMessage::noteOn (1 + i % 3, key, (float) (i % 4) / 3.0f), i * 40);
        midi.addEvent (juce::MidiMessage::noteOff (1 + i % 3, (key + 12) % 128), i * 40 + 3);
    }
    midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 997) % 16384), 17);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 2 == 0 ? 127 : 0), 33);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 34);
    if (block % 9 == 8)
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 500);
    return midi;
}

void setBusySound (BrausewindProcessor& p)
{
    set (p, ids::unison, 8.0f);
    set (p, ids::noise, 0.2f);
    set (p, ids::hall, 0.5f);
    set (p, ids::glide, 0.1f);
    set (p, ids::vibrato, 20.0f);
    set (p, ids::drift, 10.0f);
    set (p, ids::wave2, 4.0f);
}
} // namespace

TEST (AudioBlockRealtime, busyBlocksAllocateNothing)
{
    for (const bool muting : { false, true })
    {
        BrausewindProcessor p;
        setBusySound (p);
        if (muting)
            p.resetKeymap (2); // black keys muted: the filter and the buffer swap run
        p.prepareToPlay (sampleRate, 512);

        juce::AudioBuffer<float> buffer (2, 2048);
        std::vector<juce::MidiBuffer> inputs;
        for (int block = 0; block < 60; ++block)
            inputs.push_back (busyMidi (block));

        int filteredBlocks = 0;

        for (int block = 0; block < 60; ++block)
        {
            if (block % 4 == 0)
                p.keyboardState.noteOn (1, 40 + block % 30, 0.8f);
            if (block % 4 == 2)
                p.keyboardState.noteOff (1, 40 + (block - 2) % 30, 0.0f);
            if (block % 10 == 5)
                set (p, ids::gain, -6.0f - (float) (block % 20));

            const int numSamples = block % 7 == 3 ? 2048 : 512; // hosts may exceed the prepared size
            buffer.setSize (2, numSamples, false, false, true);

            auto& midi = inputs[(size_t) block];
            const auto storage = storageOf (midi, Access::filteredMidi (p));
            const auto* incomingStorage = midi.data.begin();

            {
                testsupport::AllocationCounter counter;
                p.processBlock (buffer, midi);
                ASSERT_EQ (counter.count(), 0u) << "block " << block << (muting ? ", muting" : "");
            }

            EXPECT_TRUE (storageOf (midi, Access::filteredMidi (p)) == storage) << block;
            filteredBlocks += midi.data.begin() != incomingStorage;
            ASSERT_TRUE (midi.isEmpty());
        }

        EXPECT_EQ (filteredBlocks > 0, muting);
    }
}

TEST (AudioBlockRealtime, rebuildingA4096StepTuningAllocatesNothing)
{
    BrausewindProcessor p;
    setBusySound (p);
    p.prepareToPlay (sampleRate, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    auto midi = busyMidi (0);
    p.processBlock (buffer, midi);

    const auto countBlock = [&]
    {
        auto events = busyMidi (1);
        testsupport::AllocationCounter counter;
        p.processBlock (buffer, events);
        return counter.count();
    };

    ASSERT_TRUE (p.loadScala (scalaText (4096, 0.5), "gross").isEmpty());
    EXPECT_EQ (countBlock(), 0u);
    EXPECT_EQ (Access::voiceTuning (p).numSteps(), 4096);
    EXPECT_DOUBLE_EQ (Access::voiceTuning (p).period, 2048.0);

    // The edited copy of it, and a tuning restored from a saved state.
    p.editStep (4096, 3000.0);
    EXPECT_EQ (countBlock(), 0u);
    EXPECT_DOUBLE_EQ (Access::voiceTuning (p).period, 3000.0);

    // A program a host chose off the message thread before the restore: the
    // block after it tells the host the restored values once more.
    std::thread host ([&] { p.setCurrentProgram (5); });
    host.join();

    BrausewindProcessor other;
    other.loadScala (scalaText (4000, 0.25), "anders");
    const auto state = stateOf (other);
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (countBlock(), 0u);
    EXPECT_EQ (Access::voiceTuning (p).numSteps(), 4000);

    // Back and forth between systems, and a block that finds the lock busy.
    for (const float system : { 0.0f, 22.0f, 24.0f, 23.0f })
    {
        set (p, ids::system, system);
        EXPECT_EQ (countBlock(), 0u) << system;
    }

    {
        const juce::SpinLock::ScopedLockType lock (Access::tuningLock (p));
        set (p, ids::system, 24.0f);
        EXPECT_EQ (countBlock(), 0u);
        EXPECT_EQ (Access::voiceTuning (p).numSteps(), 4000);
    }
    EXPECT_EQ (countBlock(), 0u);
    EXPECT_EQ (Access::voiceTuning (p).stepsWithPeriod(), Access::customSteps (p));
}
