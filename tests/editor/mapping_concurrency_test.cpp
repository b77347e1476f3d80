// The audio thread plays host notes while the mapping page, in learn mode,
// polls, assigns steps and edits the key map on the message thread. Run under
// ThreadSanitizer; here it also shows that the page ends in a sane state.

#include "mapping_testing.h"

#include <atomic>
#include <random>
#include <thread>

using namespace maptest;

namespace
{
struct MappingConcurrency : MappingBench
{
};
} // namespace

TEST_F (MappingConcurrency, LearnModeFollowsHostNotesWhileTheAudioThreadPlays)
{
    press (Access::learnButton (p()));
    ASSERT_TRUE (Access::learnButton (p()).getToggleState());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([this, &stop, &blocks]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        std::minstd_rand random (7);

        while (! stop.load())
        {
            const int key = (int) (random() % 128);
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, key), 48);
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    std::minstd_rand random (11);

    for (int i = 0; i < 400; ++i)
    {
        p().refresh (false);

        switch (i % 5)
        {
            case 0: click (p(), stepPoint (Access::firstStep (p()) + (int) (random() % 10))); break;
            case 1: MappingPanel::noteMenuChosen (&p(), (int) (random() % 128), 1 + (int) (random() % 5)); break;
            case 2: processor.setKeymapEntry ((int) (random() % 128), (int) (random() % 40) - 20); break;
            case 3: press (i % 10 == 3 ? Access::fillContinuousButton (p()) : Access::muteAllButton (p())); break;
            default: click (p(), keyPoint (Access::firstKey (p()) + (int) (random() % 37))); break;
        }

        if (i % 100 == 0)
            snapshotOn (p(), panel);

        const int selected = Access::selectedKey (p());
        ASSERT_TRUE (selected >= 0 && selected <= 127);
    }

    // Let the audio thread run at least a few blocks before it stops.
    while (blocks.load() < 20)
        std::this_thread::yield();

    stop = true;
    audio.join();

    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE (processor.keyboardState.isNoteOn (1, k)) << "the page's auditions all ended: " << k;

    // Once the audio thread is quiet, the last host note is what learn mode selects.
    hostNoteOn (33);
    p().refresh (false);
    EXPECT_EQ (Access::selectedKey (p()), 33);
}
