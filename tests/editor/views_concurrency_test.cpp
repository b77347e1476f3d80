// The audio thread renders notes, writing the scope ring and the note
// counters, while the message thread repaints the views, refreshes the step
// keyboard, plays on it and changes the tuning. Run under ThreadSanitizer.

#include "view_testing.h"

#include "editor/StepKeyboard.h"
#include "editor/Views.h"

#include <thread>

using namespace edtest;

// Runs the processor's block loop on a second thread while this thread repeatedly presses and
// releases step-keyboard keys, snapshots the wheel, scope, envelope and keyboard, and changes the
// tuning. The threads share the processor and two atomics: a stop flag and a block counter.
// Afterwards it checks that both sides made progress, that sound reached the scope ring and that
// host notes were counted.
TEST (ViewsConcurrency, ViewsAndKeyboardReadTheProcessorWhileTheAudioThreadRenders)
{
    BrausewindProcessor processor;
    PolkaLookAndFeel lookAndFeel;
    processor.prepareToPlay (48000.0, 256);

    TuningWheel wheel (processor);
    Scope scope (processor);
    EnvelopeView envelope (processor, { "attack", "decay", "sustain", "release" });
    Styled<StepKeyboard> keyboard (lookAndFeel, processor);
    wheel.setBounds (0, 0, 238, 206);
    scope.setBounds (0, 0, 422, 172);
    envelope.setBounds (0, 0, 158, 20);
    keyboard.setBounds (0, 0, 1136, 88);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        // Rendering continues until stop is set and at least 20 blocks have run, so a fast message
        // loop cannot end the audio side early.
        for (int block = 0; ! stop || block < 20; ++block)
        {
            midi.clear();
            // Host notes pass through the keyboard state too.
            if (block % 6 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (2, 48 + block % 36, 0.9f), 0);
            // Three blocks after each note-on, every note on channel 2 is released.
            if (block % 6 == 3)
                midi.addEvent (juce::MidiMessage::allNotesOff (2), 0);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    const juce::String scales[] = { scalaText ({ 100.0, 250.0, 700.0, 1200.0 }), scalaText ({ 78.0 }),
                                    scalaText ({ 150.0, 320.0, 480.0, 640.0, 810.0, 1902.0 }) };

    // About a second, but enough rounds when a sanitizer slows everything down.
    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return juce::Time::getMillisecondCounter() - start; };
    int rounds = 0;
    float loudest = 0.0f;

    // Runs at least a second and 40 rounds, but gives up after 30 seconds.
    for (; (elapsed() < 1000 || rounds < 40) && elapsed() < 30000; ++rounds)
    {
        // Walks twelve keys 80 pixels apart: round 5 presses at x = 440, and round 12 returns to
        // 40.
        const juce::Point<float> at (40.0f + (float) (rounds % 12) * 80.0f, 40.0f);
        keyboard.mouseDown (mouseEvent (keyboard, at, at));
        keyboard.refresh();

        snapshot (wheel);
        snapshot (scope);
        snapshot (envelope);
        snapshot (keyboard);

        keyboard.mouseUp (mouseEvent (keyboard, at, at, juce::ModifierKeys()));
        keyboard.refresh();

        switch (rounds % 5)
        {
            // Scales change every five rounds: rounds 0, 5 and 10 load the first, second and third
            // text.
            case 0: processor.loadScala (scales[(rounds / 5) % 3], "t"); break;
            case 1: processor.editStep (1, 90.0 + rounds % 20); break;
            case 2: processor.setKeymapEntry (60 + rounds % 12, rounds % 7); break;
            case 3: setAsHost (processor, ids::layout, (float) (rounds % 3)); break;
            default: setAsHost (processor, ids::sustain, (float) (rounds % 10) / 10.0f); break;
        }

        // Each slot is read atomically while the audio thread may be writing it; only the largest
        // magnitude matters.
        for (auto& v : processor.scopeBuffer)
            loudest = std::max (loudest, std::abs (v.load (std::memory_order_relaxed)));
    }

    // The audio loop only ends once this flag is set, so it must come before the join.
    stop = true;
    audio.join();

    EXPECT_GE (rounds, 40);
    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (loudest, 0.0f) << "the audio thread wrote sound into the scope ring";
    EXPECT_GT (processor.hostNoteCount.load(), 0);
}
