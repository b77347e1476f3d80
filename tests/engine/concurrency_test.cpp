// The audio thread renders while the message thread changes the tuning state
// as fast as it can and, between changes, polls what the editor shows, and a
// host thread chooses programs: every tuning a block or the editor sees must
// be one that was installed whole, never a mix of two, and every value the
// editor reads is one the audio thread or the host could have written.

#include "processor_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

using namespace proctest;
using brausewind::Keymap;
using brausewind::Scale;

namespace
{
constexpr double marker = 77.125; // the value every edit writes into step 1

// Values with few binary and decimal digits survive the Scala and state texts exactly.
Scale scaleOf (int numSteps, double offset)
{
    Scale s;
    for (int i = 1; i <= numSteps; ++i)
        s.push_back (i * 2.5 + offset);
    return s;
}

juce::String scalaText (const Scale& s)
{
    juce::String text ("Test\n" + juce::String ((int) s.size()) + "\n");
    for (double v : s)
        text << juce::String (v, 6) << "\n";
    return text;
}

Scale edited (Scale s)
{
    s[0] = marker;
    return s;
}

bool isUniformOrIdentity (const Keymap& map)
{
    bool uniform = true, identity = true;
    for (int k = 0; k < 128; ++k)
    {
        uniform = uniform && map[(size_t) k] == map[0];
        identity = identity && map[(size_t) k] == k - 60;
    }
    return uniform || identity;
}
} // namespace

TEST (Concurrency, audioThreadOnlyEverSeesWholeTunings)
{
    // Sizes and values that tell the scales apart; restored states add two more.
    const Scale a = scaleOf (5, 0.5), b = scaleOf (4096, 0.25), c = scaleOf (9, 0.75), d = scaleOf (700, 0.125);
    const Scale twelve { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 };

    BrausewindProcessor source;
    ASSERT_TRUE (source.loadScala (scalaText (c), "c").isEmpty());
    source.editStep (1, 1.0); // custom becomes c with step 1 = 1
    Scale cEditedOnce = c;
    cEditedOnce[0] = 1.0;
    Keymap uniform {};
    uniform.fill (3);
    source.setKeymap (uniform);
    const auto stateC = stateOf (source);

    ASSERT_TRUE (source.loadScala (scalaText (d), "d").isEmpty());
    const auto stateD = stateOf (source);

    std::vector<Scale> allowed { twelve, a, b, c, d, cEditedOnce };
    for (const auto& s : std::vector<Scale> (allowed))
        allowed.push_back (edited (s));

    BrausewindProcessor p;
    p.prepareToPlay (sampleRate, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> wrongSize { 0 }, blocks { 0 }, wrongSteps { 0 }, wrongKeymaps { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        Scale seen;
        seen.reserve (4096);

        for (int block = 0; ! stop || block < 20; ++block)
        {
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 40, 1.0f), 0);
            if (block % 8 == 4)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            p.processBlock (buffer, midi);

            const auto& tuning = Access::voiceTuning (p);
            seen.assign (tuning.steps.begin() + 1, tuning.steps.end());
            seen.push_back (tuning.period);

            if (std::find (allowed.begin(), allowed.end(), seen) == allowed.end())
                wrongSize = (int) seen.size(), ++wrongSteps;
            if (! isUniformOrIdentity (tuning.keymap))
                ++wrongKeymaps;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ++nonFinite;

            ++blocks;
        }
    });

    // A host may choose programs from any thread. Program 0 puts every
    // parameter at its default, which selects the twelve equal steps.
    std::atomic<int> programChanges { 0 };
    std::thread host ([&]
    {
        while (! stop)
        {
            p.setCurrentProgram (0);
            ++programChanges;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // What the editor reads every 33 ms, without a lock but the tuning's.
    int wrongPolls = 0, polls = 0, lastCount = 0;
    std::array<float, brausewind::scopeBufferSize> scope {};

    const auto poll = [&]
    {
        ++polls;
        const int position = p.scopeWritePosition.load();
        for (size_t i = 0; i < scope.size(); ++i)
            scope[i] = p.scopeBuffer[i].load (std::memory_order_relaxed);

        const bool scopeSane = std::all_of (scope.begin(), scope.end(), [] (float x) { return std::abs (x) <= 1.0f; });
        const int count = p.hostNoteCount.load();
        const auto isKey = [] (int key) { return key >= -1 && key < 128; };
        const auto tuning = p.getCurrentTuning().stepsWithPeriod();

        if (! scopeSane || position < 0 || position >= brausewind::scopeBufferSize || count < lastCount
            || ! isKey (p.lastNote.load()) || ! isKey (p.lastHostNote.load()) || p.getCurrentProgram() != 0
            || std::find (allowed.begin(), allowed.end(), tuning) == allowed.end())
            ++wrongPolls;

        lastCount = count;
    };

    const auto textA = scalaText (a), textB = scalaText (b);

    // About 1.5 s, but enough operations even when a sanitiser slows everything down.
    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return juce::Time::getMillisecondCounter() - start; };
    int operations = 0;

    for (int i = 0; (elapsed() < 1500 || operations < 140) && elapsed() < 30000; ++i, ++operations)
    {
        switch (i % 7)
        {
            case 0: p.loadScala (textA, "a"); break;
            case 1: p.editStep (1, marker); break;
            case 2: p.loadScala (textB, "b"); break;
            case 3: { Keymap map {}; map.fill (i % 50 - 25); p.setKeymap (map); break; }
            case 4: p.setStateInformation (stateC.getData(), (int) stateC.getSize()); break;
            case 5: set (p, ids::system, (float) (i % 3 == 0 ? 0 : 23 + i % 2)); break;
            default: p.setStateInformation (stateD.getData(), (int) stateD.getSize()); break;
        }

        poll();
    }

    stop = true;
    audio.join();
    host.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_GE (operations, 140);
    EXPECT_EQ (wrongSteps.load(), 0) << "last unexpected scale had " << wrongSize.load() << " steps";
    EXPECT_EQ (wrongKeymaps.load(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (programChanges.load(), 10);
    EXPECT_EQ (wrongPolls, 0) << "of " << polls << " polls";
}
