// One audio block at a time, through processBlock itself: what the user hears
// and what the editor is told.

#include "processor_testing.h"
#include "support/PitchMeasure.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace proctest;
using brausewind::unmappedKey;

namespace
{
// Skips the first tenth of a second at the render's own rate, so 4410 samples at 44.1 kHz, and
// measures the pitch of the rest.
double measured (const Rendered& r, double rate = sampleRate)
{
    const int skip = (int) (0.1 * rate); // past the attack
    return testsupport::measureFrequency (r.data() + skip, r.size() - skip, rate);
}

// A frequency ratio as cents: 5/4 gives about 386.31 cents, 2 gives 1200.
double centsOf (double ratio) { return 1200.0 * std::log2 (ratio); }
} // namespace

// Each case gets a fresh processor, so no tuning or keymap setting carries over from the case
// before it.
TEST (AudioBlock, notesSoundAtThePitchOfTheTuningInForce)
{
    struct Case
    {
        const char* label;
        std::function<void (BrausewindProcessor&)> setUp;
        int key;
        double expectedHz;
        double rate = sampleRate;
    };

    // Frequency the given number of cents above middleC: above (1200.0) is twice middleC.
    const auto above = [] (double cents) { return middleC * std::pow (2.0, cents / 1200.0); };
    // Three steps whose last entry, 1300 cents, is the period. Key 64 is step 4, one period plus
    // step 1, so 1300 + 150 = 1450 cents; key 59 is step -1, so 5/4 minus 1300 cents.
    const char* const threeSteps = "Drei Stufen\n3\n150.0\n5/4\n1300.0\n";

    // Worked example for the 1902-cent cases: key 74 is step 14, one whole period of 13 steps plus
    // one step, so 1902 + 1902 / 13 ≈ 2048.3 cents above middle C.
    const Case cases[] = {
        { "13 equal steps in 1902 cents, step 5",
          [] (auto& p) { set (p, ids::divisions, 13); set (p, ids::period, 1902); }, 65, above (5 * 1902.0 / 13) },
        { "13 equal steps in 1902 cents, one period and one step up",
          [] (auto& p) { set (p, ids::divisions, 13); set (p, ids::period, 1902); }, 74, above (1902.0 + 1902.0 / 13) },
        { "just intonation, major third", [] (auto& p) { set (p, ids::system, 1); }, 64, above (centsOf (5.0 / 4.0)) },
        { "Bohlen-Pierce in 13 equal steps, the tritave", [] (auto& p) { set (p, ids::system, 12); }, 73, middleC * 3.0 },
        { "loaded Scala scale, one period up", [=] (auto& p) { p.loadScala (threeSteps, "drei"); }, 64, above (1450.0) },
        { "loaded Scala scale, below the root", [=] (auto& p) { p.loadScala (threeSteps, "drei"); }, 59,
          above (-1300.0 + centsOf (5.0 / 4.0)) },
        { "edited step", [] (auto& p) { p.editStep (3, 250.0); }, 63, above (250.0) },
        { "edited period", [] (auto& p) { p.editStep (12, 1250.0); }, 73, above (1350.0) },
        { "piano fingering on 5 equal steps", [] (auto& p) { set (p, ids::divisions, 5); set (p, ids::layout, 1); }, 66,
          above (480.0) },
        { "piano fingering reaching the next period", [] (auto& p) { set (p, ids::divisions, 5); set (p, ids::layout, 1); },
          71, above (1200.0) },
        { "mapping: the edited key", [] (auto& p) { set (p, ids::transpose, 2); p.setKeymapEntry (64, 7); }, 64, above (900.0) },
        { "mapping: a neighbour keeps its step", [] (auto& p) { set (p, ids::transpose, 2); p.setKeymapEntry (64, 7); }, 65,
          above (700.0) },
        { "mapping: white keys only", [] (auto& p) { p.resetKeymap (2); }, 62, above (100.0) },
        { "root A4 at 432 Hz, 10 cents down",
          [] (auto& p) { set (p, ids::root, 45); set (p, ids::a4, 432); set (p, ids::fine, -10); }, 69,
          432.0 * std::pow (2.0, -10.0 / 1200.0) },
        { "stretched period", [] (auto& p) { set (p, ids::stretch, 12); }, 72, above (1212.0) },
        { "transposed by scale steps", [] (auto& p) { set (p, ids::divisions, 19); set (p, ids::transpose, 3); }, 60,
          above (3 * 1200.0 / 19) },
        { "13 equal steps in 1902 cents at 44.1 kHz", [] (auto& p) { set (p, ids::divisions, 13); set (p, ids::period, 1902); },
          74, above (1902.0 + 1902.0 / 13), 44100.0 },
        { "just intonation, major third, at 96 kHz", [] (auto& p) { set (p, ids::system, 1); }, 64,
          above (centsOf (5.0 / 4.0)), 96000.0 },
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor p;
        makePlainSine (p);
        // The case's settings are applied after makePlainSine, so they win over anything that
        // helper sets.
        c.setUp (p);
        // Prepared at the case's own rate, so the 44.1 kHz and 96 kHz cases test that pitch does
        // not depend on the sample rate.
        p.prepareToPlay (c.rate, 480);

        // 0.6 s in all; measured drops the first 0.1 s, leaving half a second to measure.
        const auto out = render (p, noteOn (c.key), (int) (0.6 * c.rate));
        const double hz = measured (out, c.rate);

        // Compared in cents, so the 0.05 tolerance is the same relative error at every pitch.
        EXPECT_NEAR (centsBetween (hz, c.expectedHz), 0.0, 0.05) << c.label << ": " << hz << " Hz";
    }
}

TEST (AudioBlock, changesBetweenBlocksReachHeldNotes)
{
    BrausewindProcessor p;
    makePlainSine (p);
    p.prepareToPlay (sampleRate, 480);
    // Key 64 is struck before the new scale exists and is never released.
    render (p, noteOn (64), 4800);

    // A new Scala scale while the key is held: the note moves to step 4 of it.
    p.loadScala ("Drei Stufen\n3\n150.0\n5/4\n1300.0\n", "drei");
    // No new MIDI here: only the held key sounds, now at step 4 of the three-step scale, 1450
    // cents up.
    const auto out = render (p, {}, (int) (0.6 * sampleRate));
    EXPECT_NEAR (centsBetween (measured (out), middleC * std::pow (2.0, 1450.0 / 1200.0)), 0.0, 0.05);
}

TEST (AudioBlock, mutedKeysStaySilentButAreStillReported)
{
    BrausewindProcessor p;
    makePlainSine (p);
    // With this keymap, keys 60 and 67 both stay silent, as the peak check below requires.
    p.resetKeymap (3);
    p.prepareToPlay (sampleRate, 480);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.5f), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);

    const auto out = render (p, midi, 4800);
    EXPECT_EQ (peak (out), 0.0f);
    // Both report 67, the later note-on, even though it was muted; the note-off at sample 200
    // changes neither.
    EXPECT_EQ (p.lastNote.load(), 67);
    EXPECT_EQ (p.lastHostNote.load(), 67);
    // Only the two note-ons count, not the note-off.
    EXPECT_EQ (p.hostNoteCount.load(), 2);

    // The same notes in another layout sound.
    set (p, ids::layout, 0);
    // The counter keeps running across blocks: two more note-ons make 4.
    EXPECT_GT (peak (render (p, midi, 4800)), 0.1f);
    EXPECT_EQ (p.hostNoteCount.load(), 4);
}

TEST (AudioBlock, hostNotesAndEditorNotesAreCountedApart)
{
    BrausewindProcessor p;
    makePlainSine (p);
    p.prepareToPlay (sampleRate, 480);

    // A block without MIDI changes nothing.
    render (p, {}, 960);
    // -1 stands for no note seen yet.
    EXPECT_EQ (p.lastNote.load(), -1);
    EXPECT_EQ (p.lastHostNote.load(), -1);

    // A note played on the editor sounds and is the last note, but not a host note.
    p.keyboardState.noteOn (1, 62, 0.8f);
    auto out = render (p, {}, 4800);
    EXPECT_GT (peak (out), 0.1f);
    // Notes from keyboardState count as the last note but never as host notes.
    EXPECT_EQ (p.lastNote.load(), 62);
    EXPECT_EQ (p.lastHostNote.load(), -1);
    EXPECT_EQ (p.hostNoteCount.load(), 0);

    // Velocity 0 is a note-off: nothing is reported.
    render (p, noteOn (70, 0.0f), 480);
    EXPECT_EQ (p.lastNote.load(), 62);
    EXPECT_EQ (p.hostNoteCount.load(), 0);

    // Host note at sample 100, editor note merged in at the block's start:
    // the last note is the later event, the host note is counted alone.
    p.keyboardState.noteOn (1, 67, 0.8f);
    // The editor note 67 is merged at sample 0 and the host note 64 comes at sample 100, so 64 is
    // the later event.
    render (p, noteOn (64, 1.0f, 100), 480);
    EXPECT_EQ (p.lastNote.load(), 64);
    EXPECT_EQ (p.lastHostNote.load(), 64);
    EXPECT_EQ (p.hostNoteCount.load(), 1);

    // Whatever came in, the buffer goes back empty.
    juce::AudioBuffer<float> buffer (2, 480);
    auto midi = noteOn (72);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
    p.keyboardState.noteOn (1, 48, 1.0f);
    // Host note, pitch wheel and an editor note together in one block; the buffer must still come
    // back empty.
    p.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());

    // Same check on the keymap path that filters muted keys.
    p.resetKeymap (3);
    midi = noteOn (73);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());

    // Hosts may call with no samples at all.
    juce::AudioBuffer<float> empty (2, 0);
    p.keyboardState.noteOn (1, 50, 1.0f);
    midi = noteOn (74);
    // A zero-length block still handles its MIDI: the host note 74 is reported.
    p.processBlock (empty, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (p.lastHostNote.load(), 74);
}

TEST (AudioBlock, gainGoesBeforeATanhClipAndRampsOver20ms)
{
    // Voices are deterministic, so two processors fed the same notes see the
    // same signal x before the output stage; their outputs tell the gain applied.
    const auto setUp = [] (BrausewindProcessor& p, float gainDb)
    {
        makePlainSine (p);
        set (p, ids::gain, gainDb);
        p.prepareToPlay (sampleRate, 480);
    };

    juce::MidiBuffer chord;
    for (int key : { 48, 55, 60, 64, 67, 70, 72, 76 })
        chord.addEvent (juce::MidiMessage::noteOn (1, key, 1.0f), 0);

    // reference runs at -24 dB, so its output tanh(x * quiet) can be undone with atanh to recover
    // x.
    BrausewindProcessor reference, loud;
    setUp (reference, -24.0f);
    setUp (loud, 0.0f);

    const auto x = render (reference, chord, 9600);
    const auto y = render (loud, chord, 9600);
    // About 0.063.
    const float quiet = juce::Decibels::decibelsToGain (-24.0f);

    float biggest = 0.0f;
    for (int i = 0; i < x.size(); ++i)
    {
        // Recovers the signal x before the output stage from the quiet processor's output.
        const float signal = std::atanh (x.data()[i]) / quiet;
        biggest = std::max (biggest, std::abs (signal));
        // At 0 dB the gain is 1, so the loud output must be tanh(x) itself.
        ASSERT_NEAR (y.data()[i], std::tanh (signal), 2e-5f) << i;
    }
    // With |x| above 1.5, tanh is well into its curved range, so the match above tests the clip
    // and not a linear path.
    EXPECT_GT (biggest, 1.5f); // the clip was really at work
    // tanh never reaches 1, whatever the input.
    EXPECT_LT (peak (y), 1.0f);

    // Now the loud one drops to -6 dB: a linear ramp of 960 samples from the next block.
    set (loud, ids::gain, -6.0f);
    const auto xr = render (reference, {}, 1920);
    const auto yr = render (loud, {}, 1920);
    const float target = juce::Decibels::decibelsToGain (-6.0f);

    for (int i = 0; i < xr.size(); ++i)
    {
        const float signal = std::atanh (xr.data()[i]) / quiet;
        // Near zero the ratio of two small numbers is dominated by rounding, so those samples are
        // skipped.
        if (std::abs (signal) < 0.05f)
            continue;

        // Sample i of the ramp gets 1 + (target - 1) * (i + 1) / 960: with target about 0.501,
        // sample 479 gets about 0.75; from sample 960 on it stays at target.
        const float expectedGain = i < 960 ? 1.0f + (target - 1.0f) * (float) (i + 1) / 960.0f : target;
        ASSERT_NEAR (std::atanh (yr.data()[i]) / signal, expectedGain, 2e-3f) << i;
    }
}

TEST (AudioBlock, firstBlockAfterPrepareStartsAtTheTargetGain)
{
    BrausewindProcessor a, b;
    for (auto* p : { &a, &b })
        makePlainSine (*p);

    set (a, ids::gain, -24.0f);
    set (b, ids::gain, -12.0f);
    a.prepareToPlay (sampleRate, 480);
    b.prepareToPlay (sampleRate, 480);

    const auto x = render (a, noteOn (60), 960);
    const auto y = render (b, noteOn (60), 960);
    // About 3.98; it must hold from the first sample, so neither processor ramps up from some
    // default gain.
    const float ratio = juce::Decibels::decibelsToGain (-12.0f) / juce::Decibels::decibelsToGain (-24.0f);

    for (int i = 0; i < x.size(); ++i)
    {
        // Skips near-silent samples, where the ratio would be noisy.
        if (std::abs (x.data()[i]) > 0.005f)
        {
            ASSERT_NEAR (std::atanh (y.data()[i]) / std::atanh (x.data()[i]), ratio, 1e-3f) << i;
        }
    }
}

TEST (AudioBlock, scopeRingHoldsTheChannelMeanAndWraps)
{
    BrausewindProcessor p;
    makePlainSine (p);
    set (p, ids::spread, 1.0f);
    set (p, ids::unison, 3.0f); // left and right differ
    set (p, ids::hall, 0.3f);
    p.prepareToPlay (sampleRate, 1500);

    // 4500 samples in blocks of 1500: three blocks, more than the 4096-sample ring holds.
    const auto out = render (p, noteOn (60), 4500, 1500);
    // The ring has wrapped once: 4500 % 4096 = 404.
    EXPECT_EQ (p.scopeWritePosition.load(), 4500 % 4096);

    int compared = 0;
    // The last 4096 samples cover the whole ring, one per slot.
    for (int i = 4500 - 4096; i < 4500; ++i)
    {
        const float mean = 0.5f * (out.data (0)[i] + out.data (1)[i]);
        ASSERT_FLOAT_EQ (p.scopeBuffer[(size_t) (i % 4096)].load(), mean) << i;
        // Counts samples where the two sides differ, so a ring that copied either side alone would
        // fail.
        compared += std::abs (out.data (0)[i] - out.data (1)[i]) > 1e-3f;
    }
    EXPECT_GT (compared, 1000);

    // One block of 7 samples moves the write position to 4507 % 4096 = 411.
    render (p, {}, 7, 7);
    EXPECT_EQ (p.scopeWritePosition.load(), (4500 + 7) % 4096);
}

TEST (AudioBlock, monoBusGetsTheMeanOfBothSidesAndFeedsTheScope)
{
    BrausewindProcessor stereo, mono;

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The mono layout must be accepted before the processor is used.
    ASSERT_TRUE (mono.setBusesLayout (layout));
    EXPECT_EQ (mono.getTotalNumOutputChannels(), 1);

    for (auto* p : { &stereo, &mono })
    {
        makePlainSine (*p);
        set (*p, ids::hall, 0.5f);
        p->prepareToPlay (sampleRate, 480);
    }

    const auto s = render (stereo, noteOn (60), 9600, 480, 2);
    const auto m = render (mono, noteOn (60), 9600, 480, 1);

    // A centred note: both stereo sides are alike, and the mono reverb's dry
    // path and the voices' half sum give the same signal as either side.
    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (m.data()[i], s.data (0)[i], 1e-4f) << i;

    EXPECT_GT (peak (m), 0.1f);
    EXPECT_TRUE (allFinite (m));

    const int pos = mono.scopeWritePosition.load();
    EXPECT_EQ (pos, 9600 % 4096);
    // Walks back over the whole ring from the write position; adding 4096 keeps the index
    // non-negative before the modulo. The ring holds exactly the mono output.
    for (int back = 1; back <= 4096; ++back)
        ASSERT_EQ (mono.scopeBuffer[(size_t) ((pos - back + 4096) % 4096)].load(), m.data()[9600 - back]);
}

TEST (AudioBlock, outputStaysFiniteWhateverTheTuning)
{
    struct Case
    {
        const char* label;
        std::function<void (BrausewindProcessor&)> setUp;
    };

    // Puts the step list into both attributes of a saved state and restores it, so the steps reach
    // the processor through setStateInformation rather than through Scala text.
    const auto restoreScala = [] (BrausewindProcessor& p, const char* steps)
    {
        // steps is a space-separated list of cent values, inserted unescaped into the XML
        // attribute.
        const juce::String xml = juce::String ("<BRAUSEWIND><SCALES scala=\"") + steps + "\" custom=\"" + steps + "\"/></BRAUSEWIND>";
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        p.setStateInformation (block.getData(), (int) block.getSize());
        set (p, ids::system, 23);
    };

    // Each case pushes the tuning to an extreme: values near the largest double, a denormal
    // 5e-324, a near-zero period, or huge mapped step numbers.
    const Case cases[] = {
        { "inner step 1e300", [] (auto& p) { p.editStep (1, 1e300); } },
        { "inner step -1e300", [] (auto& p) { p.editStep (5, -1e300); } },
        { "period 1e300", [] (auto& p) { p.editStep (12, 1e300); } },
        { "period -1e300", [] (auto& p) { p.editStep (12, -1e300); } },
        { "restored extremes", [=] (auto& p) { restoreScala (p, "1e308 -1e308 5e-324 1e308"); } },
        { "restored tiny period", [=] (auto& p) { restoreScala (p, "1e-300 0.50000001"); } },
        { "huge mapped steps", [] (auto& p)
          {
              brausewind::Keymap map {};
              for (int k = 0; k < 128; ++k)
                  map[(size_t) k] = (k % 2 == 0 ? 1 : -1) * (1000000000 + k);
              p.setKeymap (map);
          } },
        { "widest parameters", [] (auto& p)
          {
              set (p, ids::period, 3600); set (p, ids::divisions, 1); set (p, ids::stretch, 100);
              set (p, ids::transpose, 48); set (p, ids::osc2steps, 48); set (p, ids::bend, 2400);
          } },
    };

    for (const auto& c : cases)
    {
        // Both keytrack values are tried, so pitch extremes reach the filter as well as the
        // oscillators.
        for (const float keytrack : { 0.0f, 1.0f })
        {
            BrausewindProcessor p;
            set (p, ids::keytrack, keytrack);
            set (p, ids::glide, 0.05f);
            set (p, ids::unison, 8.0f);
            set (p, ids::osc2steps, -48.0f);
            set (p, ids::noise, 0.3f);
            set (p, ids::hall, 0.6f);
            set (p, ids::gain, 6.0f);
            c.setUp (p);
            p.prepareToPlay (sampleRate, 512);

            juce::MidiBuffer chord;
            // Fifteen keys, 0 to 126 in steps of 9, each at a sample offset equal to its key
            // number.
            for (int key = 0; key < 128; key += 9)
                chord.addEvent (juce::MidiMessage::noteOn (1, key, 1.0f), key);
            // Pitch wheel at its maximum, after all the notes have started.
            chord.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 300);

            // 4096 samples in blocks of 512: eight blocks.
            auto out = render (p, chord, 4096, 512);
            ASSERT_TRUE (allFinite (out)) << c.label << ", keytrack " << keytrack;

            chord.clear();
            // The wheel swings to its minimum, and the two outermost keys are struck.
            chord.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0);
            chord.addEvent (juce::MidiMessage::noteOn (1, 127, 1.0f), 1);
            chord.addEvent (juce::MidiMessage::noteOn (1, 0, 1.0f), 2);
            out = render (p, chord, 4096, 512);
            ASSERT_TRUE (allFinite (out)) << c.label << ", keytrack " << keytrack;

            // Back to an ordinary tuning, the instrument still plays.
            set (p, ids::system, 0);
            set (p, ids::layout, 0);
            set (p, ids::transpose, 0);
            chord.clear();
            // All notes off and the wheel centred at 8192, so the check below hears a single fresh
            // note.
            chord.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            chord.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
            chord.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 1);
            out = render (p, chord, 9600, 512);
            ASSERT_TRUE (allFinite (out)) << c.label;
            // The extreme tuning must leave nothing behind that keeps the ordinary note from
            // sounding.
            EXPECT_GT (peak (out, 4800), 0.01f) << c.label;
        }
    }
}
