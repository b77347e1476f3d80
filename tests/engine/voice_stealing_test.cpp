// Voice stealing: whatever the situation, the processor's synthesiser takes
// the voice that juce::Synthesiser itself would take (it only avoids the
// allocation JUCE's own choice makes).

#include "engine/BrausewindSynthesiser.h"
#include "engine/BrausewindVoice.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
using namespace brausewind;

// The same voices twice: in the processor's synthesiser and in JUCE's own.
struct Twins
{
    // Separate contexts, so the twins share no settings or voice state.
    VoiceContext ownContext, stockContext;
    BrausewindSynthesiser own;
    juce::Synthesiser stock;

    // Both synthesisers get numVoices voices built the same way, so their choices can be compared
    // voice by voice.
    explicit Twins (int numVoices)
    {
        for (auto* context : { &ownContext, &stockContext })
        {
            // Released notes ring on long enough to be stolen while releasing.
            context->params.attack = 0.001f;
            // Full sustain keeps held notes at level, so they do not fade on their own.
            context->params.sustain = 1.0f;
            context->params.release = 2.0f;
        }

        for (int i = 0; i < numVoices; ++i)
        {
            own.addVoice (new BrausewindVoice (ownContext));
            stock.addVoice (new BrausewindVoice (stockContext));
        }

        // The cast gives the braced list a single element type, so both synthesisers go through
        // the same calls.
        for (auto* synth : { static_cast<juce::Synthesiser*> (&own), &stock })
        {
            synth->addSound (new BrausewindSound());
            synth->setNoteStealingEnabled (true);
            synth->setCurrentPlaybackSampleRate (48000.0);
        }

        // Only the processor's synthesiser has this call; it comes once all voices are in place.
        own.reserveStealCandidates();
    }

    // Feeds the same MIDI to both, one 256-sample block each, clearing the buffer in between.
    void play (const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (2, 256);

        for (auto* synth : { static_cast<juce::Synthesiser*> (&own), &stock })
        {
            buffer.clear();
            synth->renderNextBlock (buffer, midi, 0, 256);
        }
    }

    // Per voice: the note it plays, whether its key is down, whether it is released.
    static std::vector<std::tuple<int, bool, bool>> voicesOf (juce::Synthesiser& synth)
    {
        std::vector<std::tuple<int, bool, bool>> state;
        for (int i = 0; i < synth.getNumVoices(); ++i)
        {
            auto* voice = synth.getVoice (i);
            state.emplace_back (voice->getCurrentlyPlayingNote(), voice->isKeyDown(), voice->isPlayingButReleased());
        }
        return state;
    }
};

// A note-on at velocity 0.8 on channel 1.
juce::MidiMessage on (int key) { return juce::MidiMessage::noteOn (1, key, 0.8f); }
juce::MidiMessage off (int key) { return juce::MidiMessage::noteOff (1, key); }
// Controller 64 is the sustain pedal; 127 presses it and 0 lifts it.
juce::MidiMessage pedal (bool down) { return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0); }

// Each inner list is one block's events, all at its first sample.
using Blocks = std::vector<std::vector<juce::MidiMessage>>;

// Puts each event in its own block, so each is handled in a separate render call.
Blocks oneByOne (std::initializer_list<juce::MidiMessage> events)
{
    Blocks blocks;
    for (const auto& event : events)
        blocks.push_back ({ event });
    return blocks;
}

} // namespace

// Most named cases use four voices, so a fifth note forces a steal, and the event order sets which
// voices are held, released or pedalled at that moment.
TEST (VoiceStealing, takesTheVoiceJuceWouldTake)
{
    struct Case
    {
        const char* situation;
        int numVoices;
        Blocks blocks;
    };

    const Case cases[] = {
        { "all held: the oldest that is neither the lowest nor the highest", 4,
          oneByOne ({ on (60), on (64), on (67), on (72), on (76) }) },
        { "some released: a released voice before an older held one", 4,
          oneByOne ({ on (60), on (64), on (67), on (72), off (67), on (76) }) },
        { "the lowest and the highest held notes are the oldest", 4,
          oneByOne ({ on (72), on (60), on (64), on (67), on (70), on (62) }) },
        { "a released lowest note is not protected", 4,
          oneByOne ({ on (60), on (64), on (67), on (72), off (60), on (76), on (50) }) },
        { "a released voice before an older one the pedal holds", 4,
          oneByOne ({ on (60), on (62), on (64), on (72), off (64), pedal (true), off (62), on (76) }) },
        { "held by the pedal only: before the keys still down", 4,
          oneByOne ({ pedal (true), on (60), on (64), on (67), on (72), off (64), on (76), pedal (false), on (55) }) },
        { "all held by the pedal: its lowest and highest notes are protected", 4,
          oneByOne ({ pedal (true), on (60), on (64), on (67), on (72), off (60), off (64), off (67), off (72), on (76) }) },
        { "the pedal's lowest note the oldest, its highest the newest", 4,
          oneByOne ({ pedal (true), on (55), on (70), on (62), on (80), off (55), off (70), off (62), off (80), on (50) }) },
        { "a low note the pedal holds is protected before keys still down", 4,
          oneByOne ({ pedal (true), on (48), off (48), on (60), on (64), on (67), on (72) }) },
        { "a high note the pedal holds is protected before keys still down", 4,
          oneByOne ({ pedal (true), on (84), off (84), on (60), on (64), on (67), on (50) }) },
        { "pedal and keys mixed, lowest and highest held differently", 5,
          oneByOne ({ on (52), pedal (true), on (60), off (60), on (64), on (79), off (79), on (67), off (52), on (70), on (58) }) },
        { "the pedal lifted: its notes are released and lose their protection", 4,
          oneByOne ({ pedal (true), on (60), on (64), on (67), on (72), off (60), off (64), off (67), off (72), pedal (false), on (76) }) },
        { "the same key again", 4, oneByOne ({ on (60), on (64), on (67), on (72), on (64), on (67) }) },
        { "chords struck at once", 4,
          { { on (60), on (64), on (67), on (72) }, { on (62), on (65), on (69) }, { off (62), off (65), on (74), on (48) } } },
        { "two voices, both protected", 2, oneByOne ({ on (60), on (72), on (66), on (50) }) },
        { "a single voice", 1, oneByOne ({ on (60), on (72), off (72), on (50) }) },
    };

    // Each case starts from fresh twins, and the voice states are compared after every block, so a
    // failure names the first block that differs.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.situation);
        Twins twins (c.numVoices);

        for (size_t block = 0; block < c.blocks.size(); ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& event : c.blocks[block])
                midi.addEvent (event, 0);

            twins.play (midi);
            ASSERT_EQ (Twins::voicesOf (twins.own), Twins::voicesOf (twins.stock)) << "after block " << block;
        }
    }

    // And any mix of notes, releases and the pedal.
    for (int seed = 1; seed <= 20; ++seed)
    {
        // Twenty fixed seeds, so any failing session can be replayed exactly.
        SCOPED_TRACE ("seed " + std::to_string (seed));
        juce::Random random (seed);
        // Between one and six voices.
        Twins twins (1 + random.nextInt (6));

        for (int block = 0; block < 60; ++block)
        {
            juce::MidiBuffer midi;
            // Zero to three events per block; the countdown loop runs nextInt(4) times.
            for (int i = random.nextInt (4); --i >= 0;)
            {
                // Keys 48 to 71, a two-octave range, so keys repeat within a session.
                const int key = 48 + random.nextInt (24);
                // Kinds 0 to 5 give a note-on, 6 to 8 a note-off and 9 a pedal change up or down,
                // each at any sample of the block.
                const int kind = random.nextInt (10);
                midi.addEvent (kind < 6 ? on (key) : kind < 9 ? off (key) : pedal (random.nextBool()), random.nextInt (256));
            }

            twins.play (midi);
            ASSERT_EQ (Twins::voicesOf (twins.own), Twins::voicesOf (twins.stock)) << "after block " << block;
        }
    }
}
