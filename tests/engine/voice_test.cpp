// The voice as the synthesiser plays it: pitch, glide, lifetime, output
// channels, real-time safety and absurd tunings.

#include "engine/BrausewindVoice.h"
#include "engine/BrausewindSynthesiser.h"
#include "support/AllocationCounter.h"
#include "support/PitchMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace brausewind;

// Sample rate for the rigs and for every pitch measurement.
constexpr double sampleRate = 48000.0;

// e.g. a ratio of 1.5 gives about 701.96 cents.
double ratioCents (double ratio)
{
    return 1200.0 * std::log2 (ratio);
}

// Sixteen voices on one shared context, as the processor has them.
struct Rig
{
    // One context for all voices: changes to its parameters or tuning reach every voice, including
    // ones already sounding.
    VoiceContext context;
    BrausewindSynthesiser synth; // the processor's: stealing allocates nothing

    // Stealing is enabled and the steal candidates reserved only after all voices have been added.
    explicit Rig (int numVoices = 16)
    {
        for (int i = 0; i < numVoices; ++i)
            synth.addVoice (new BrausewindVoice (context));
        synth.addSound (new BrausewindSound());
        synth.setNoteStealingEnabled (true);
        synth.reserveStealCandidates();
        synth.setCurrentPlaybackSampleRate (sampleRate);

        // A plain steady saw: open filter, no modulation, fast attack.
        auto& p = context.params;
        p.wave1 = Waveform::saw;
        p.wave2 = Waveform::saw;
        p.cutoff = 20000.0f;
        p.keytrack = 0.0f;
        p.resonance = 0.0f;
        p.attack = 0.001f;
        p.sustain = 1.0f;
        p.release = 0.01f;
        // Zero velocity sensitivity makes the level independent of the velocity passed in.
        p.velocity = 0.0f;
    }

    // Renders in host-sized blocks, with the pending MIDI at the start of the
    // first one; returns the left channel.
    std::vector<float> render (int numSamples, int blockSize = 256)
    {
        std::vector<float> out;
        out.reserve ((size_t) numSamples);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int length = std::min (blockSize, numSamples - done);
            buffer.clear();
            synth.renderNextBlock (buffer, pendingMidi, 0, length);
            pendingMidi.clear();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        }
        return out;
    }

    // Events queued here go to the next render call.
    juce::MidiBuffer pendingMidi;

    // Returns the first voice whose current note is the given key, or nullptr if no voice plays
    // it.
    BrausewindVoice* voiceFor (int note)
    {
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->getCurrentlyPlayingNote() == note)
                return dynamic_cast<BrausewindVoice*> (synth.getVoice (i));
        return nullptr;
    }

    // Counts the voices the synthesiser still reports as active.
    int activeVoices()
    {
        int count = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            count += synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return count;
    }
};

// Cents above the root frequency of the tone in samples [from, from + length).
double measuredCents (const std::vector<float>& samples, int from, int length, const Tuning& tuning)
{
    // Dividing by the tuning's root frequency gives cents above the root, which is how every case
    // states its expectation.
    const double hz = testsupport::measureFrequency (samples.data() + from, length, sampleRate);
    return ratioCents (hz / tuning.rootFrequency);
}

// Renders one voice alone into a stereo buffer, the way the synthesiser calls it.
std::vector<float> renderVoice (juce::SynthesiserVoice& voice, int numSamples)
{
    // The voice is rendered directly, bypassing the synthesiser's MIDI handling; the cleared
    // buffer makes the returned left channel that voice's output alone.
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    voice.renderNextBlock (buffer, 0, numSamples);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
}

// The cases cover a just scale, non-octave periods, stretch, transposition, another root,
// oscillator 2's offset and the bend range.
TEST (VoicePitch, playsInTune)
{
    // Twelve steps whose last entry, 1200, is the period.
    const double justCents[] = { ratioCents (16.0 / 15), ratioCents (9.0 / 8), ratioCents (6.0 / 5),
                                 ratioCents (5.0 / 4),   ratioCents (4.0 / 3), ratioCents (45.0 / 32),
                                 ratioCents (3.0 / 2),   ratioCents (8.0 / 5), ratioCents (5.0 / 3),
                                 ratioCents (9.0 / 5),   ratioCents (15.0 / 8), 1200.0 };
    // About 1901.96 cents.
    const double tritave = ratioCents (3.0);
    // Divides the period evenly, the last step being the period itself; e.g. 19 divisions of 1200
    // give steps of about 63.16 cents.
    const auto equal = [] (int divisions, double period) {
        std::vector<double> steps;
        for (int i = 1; i <= divisions; ++i)
            steps.push_back (period * i / divisions);
        return steps;
    };

    struct Case
    {
        const char* name;
        std::function<void (VoiceContext&)> setup;
        int key;
        int wheel;
        double expectedCents;
    };
    const auto none = [] (VoiceContext&) {};
    const auto just = [&] (VoiceContext& c) { c.tuning.setSteps (justCents, 12); };
    // One step that is also its own period, so each key moves exactly 77.965 cents.
    const auto nonOctave = [] (VoiceContext& c) {
        const double step = 77.965;
        c.tuning.setSteps (&step, 1);
    };
    const auto bohlenPierce = [&] (VoiceContext& c) {
        const auto steps = equal (13, tritave);
        c.tuning.setSteps (steps.data(), 13);
    };
    const auto nineteen = [&] (VoiceContext& c) {
        const auto steps = equal (19, 1200.0);
        c.tuning.setSteps (steps.data(), 19);
    };

    // Counting from key 60, which the 12-equal cases put at 0 cents: key 81 is one period plus
    // just step 9, key 56 is four tritave steps below, stretch 12 makes each period 1212 cents so
    // key 66 sits half a period up at 606, and osc 2 at −7 of 19 on key 62 nets −5 steps. Wheel
    // 8192 is the centre; the default range takes 200 cents off fully down, and 8192 + 2048 adds
    // 50.
    const Case cases[] = {
        { "12 equal, A4", none, 69, 8192, 900.0 },
        { "12 equal, two octaves down", none, 36, 8192, -2400.0 },
        { "12 equal, high", none, 96, 8192, 3600.0 },
        { "just major third", just, 64, 8192, ratioCents (5.0 / 4) },
        { "just fifth, below the root", just, 55, 8192, ratioCents (3.0 / 4) },
        { "just sixth, next period", just, 81, 8192, 1200.0 + ratioCents (5.0 / 3) },
        { "77.965 cent steps up", nonOctave, 69, 8192, 9 * 77.965 },
        { "77.965 cent steps down", nonOctave, 41, 8192, -19 * 77.965 },
        { "13 of a tritave, one period", bohlenPierce, 73, 8192, tritave },
        { "13 of a tritave, below", bohlenPierce, 56, 8192, -4 * tritave / 13 },
        { "stretch 12, two periods", [] (VoiceContext& c) { c.tuning.stretchCents = 12.0; }, 84, 8192, 2424.0 },
        { "stretch 12, inner step", [] (VoiceContext& c) { c.tuning.stretchCents = 12.0; }, 66, 8192, 606.0 },
        { "stretch 12, below", [] (VoiceContext& c) { c.tuning.stretchCents = 12.0; }, 48, 8192, -1212.0 },
        { "transpose up", [] (VoiceContext& c) { c.tuning.transposeSteps = 3; }, 60, 8192, 300.0 },
        { "transpose down", [] (VoiceContext& c) { c.tuning.transposeSteps = -14; }, 60, 8192, -1400.0 },
        { "other root", [] (VoiceContext& c) { c.tuning.rootNote = 57; c.tuning.rootFrequency = 220.0; }, 64, 8192, 700.0 },
        { "osc 2 a fifth up in 12",
          [] (VoiceContext& c) { c.params.mix = 1.0f; c.params.osc2steps = 7; }, 60, 8192, 700.0 },
        { "osc 2 seven of 19 plus fine",
          [&] (VoiceContext& c) {
              nineteen (c);
              // With mix at 1 only oscillator 2 is heard, so the measured pitch is its own.
              c.params.mix = 1.0f;
              c.params.osc2steps = 7;
              c.params.osc2fine = 10.0f;
          },
          60, 8192, 7 * 1200.0 / 19 + 10.0 },
        { "osc 2 below, 19 equal",
          [&] (VoiceContext& c) {
              nineteen (c);
              c.params.mix = 1.0f;
              c.params.osc2steps = -7;
          },
          62, 8192, -5 * 1200.0 / 19 },
        { "bend fully down", none, 69, 0, 700.0 },
        { "bend fully up", none, 69, 16383, 900.0 + 200.0 * 8191 / 8192 },
        { "bend range an octave", [] (VoiceContext& c) { c.bendCents = 1200.0f; }, 69, 0, -300.0 },
        { "bend quarter up", none, 60, 8192 + 2048, 50.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        c.setup (rig.context);
        // The wheel event comes before the note-on at the same sample, so the note starts already
        // bent.
        rig.pendingMidi.addEvent (juce::MidiMessage::pitchWheel (1, c.wheel), 0);
        rig.pendingMidi.addEvent (juce::MidiMessage::noteOn (1, c.key, 0.8f), 0);
        // The first 4800 samples (100 ms) hold the attack and are skipped; the measurement spans
        // the next 24000, half a second.
        const auto out = rig.render (4800 + 24000);
        // Within 0.05 cent.
        EXPECT_NEAR (measuredCents (out, 4800, 24000, rig.context.tuning), c.expectedCents, 0.05) << c.name;
    }
}

TEST (VoicePitch, everyCopyStopsAtFortyFivePercentOfTheSampleRate)
{
    Rig rig;
    auto& p = rig.context.params;
    p.wave1 = Waveform::sine;
    p.unison = 3;
    p.detune = 30.0f;
    p.keytrack = 1.0f;
    // A single 3600-cent step: key 66, six steps up, lands 21600 cents above key 60, far beyond
    // the Nyquist frequency.
    const double period = 3600.0;
    rig.context.tuning.setSteps (&period, 1);
    rig.synth.noteOn (1, 66, 0.8f); // 21600 cents above middle C
    // 0.45 × 48000 = 21600 Hz is where every copy must end up.
    const auto out = rig.render (4800 + 24000);
    // The detuned copies too: a copy left below the limit would be the lowest peak.
    EXPECT_NEAR (testsupport::measureFrequency (out.data() + 4800, 24000, sampleRate), 0.45 * sampleRate, 0.01);
}

TEST (VoicePitch, pitchWheelMovesASoundingNote)
{
    Rig rig;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (4800);
    // The wheel goes fully down while the note sounds, so the held note must move to 200 cents
    // below key 60.
    rig.synth.handlePitchWheel (1, 0);
    const auto out = rig.render (4800 + 24000);
    EXPECT_NEAR (measuredCents (out, 4800, 24000, rig.context.tuning), -200.0, 0.05);
}

TEST (VoicePitch, aHeldNoteFollowsTuningChanges)
{
    Rig rig;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (4800);
    // Transposition is changed on the shared context while the note holds; two steps give 200
    // cents.
    rig.context.tuning.transposeSteps = 2;
    const auto out = rig.render (4800 + 24000);
    EXPECT_NEAR (measuredCents (out, 4800, 24000, rig.context.tuning), 200.0, 0.05);
}

TEST (VoiceGlide, theFirstNoteNeverGlides)
{
    Rig rig;
    // A one-second glide would still show in the first window if it applied to the first note.
    rig.context.params.glide = 1.0f;
    rig.synth.noteOn (1, 72, 0.8f);
    const auto out = rig.render (2400);
    // The window runs from sample 240 to 2288, starting 5 ms after the note.
    EXPECT_NEAR (measuredCents (out, 240, 2048, rig.context.tuning), 1200.0, 0.5);
}

TEST (VoiceGlide, continuousGlideMovesSmoothlyFromThePreviousNote)
{
    Rig rig;
    rig.context.params.glide = 0.3f;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (4800);
    // The note ends completely before the next one starts, yet the new note must still glide from
    // key 60.
    rig.synth.noteOff (1, 60, 0.0f, true);
    rig.render (9600);
    ASSERT_EQ (rig.activeVoices(), 0);

    rig.synth.noteOn (1, 72, 0.8f);
    const auto out = rig.render (72000);
    const auto& tuning = rig.context.tuning;

    // Starts near the previous step and rises steadily through non-scale pitches.
    std::vector<double> path;
    // Eighteen windows of 1024 samples over the first 0.4 s.
    for (int from = 0; from + 1024 <= 19200; from += 1024)
        path.push_back (measuredCents (out, from, 1024, tuning));
    // The first window sits above key 60 but within 250 cents of it.
    EXPECT_LT (path.front(), 250.0);
    EXPECT_GT (path.front(), 0.0);
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_GT (path[i], path[i - 1]) << i;
    EXPECT_GT (path.back(), 1100.0);

    // Counts windows more than 10 cents from any 100-cent step; at least half must be, so the
    // glide passes between scale steps rather than jumping along them.
    int betweenSteps = 0;
    for (const double cents : path)
        betweenSteps += std::abs (cents / 100.0 - std::round (cents / 100.0)) > 0.1 ? 1 : 0;
    EXPECT_GE (betweenSteps, (int) path.size() / 2);

    // A second later it has arrived exactly.
    EXPECT_NEAR (measuredCents (out, 48000, 24000, tuning), 1200.0, 0.05);
}

// Pitch in scale steps over short windows of a sine voice.
std::vector<double> stepPath (const std::vector<float>& out, const Tuning& tuning, int window, int hop)
{
    std::vector<double> path;
    for (int from = 0; from + window <= (int) out.size(); from += hop)
        path.push_back (measuredCents (out, from, window, tuning) / 100.0);
    return path;
}

// For each direction, a move of four steps from key 64: up to 68 and down to 60.
TEST (VoiceGlide, inStepsOnlyScaleStepsSoundAndEachIsTakenInTurn)
{
    for (const int direction : { 1, -1 })
    {
        Rig rig;
        auto& p = rig.context.params;
        p.wave1 = Waveform::sine;
        p.glide = 2.0f;
        p.glidemode = true;
        rig.synth.noteOn (1, 64, 0.8f);
        rig.render (2400);
        rig.synth.noteOff (1, 64, 0.0f, true);
        rig.render (4800);

        // Direction 1 gives target 8 (key 68), direction -1 gives 0 (key 60).
        const int target = 4 + 4 * direction;
        rig.synth.noteOn (1, 60 + target, 0.8f);
        const auto out = rig.render (96000);
        // 2048-sample windows every 512 samples over two seconds.
        const auto path = stepPath (out, rig.context.tuning, 2048, 512);

        // Windows that do not straddle a jump measure a whole step, exactly.
        std::vector<int> visited;
        int onStep = 0;
        for (const double step : path)
        {
            const double nearest = std::round (step);
            // Within 0.005 of a step, i.e. half a cent, a window counts as resting on that step;
            // each step is recorded once, when first reached.
            if (std::abs (step - nearest) < 0.005)
            {
                ++onStep;
                if (visited.empty() || visited.back() != (int) nearest)
                    visited.push_back ((int) nearest);
            }
        }
        // At least three quarters of the windows must rest on a step, so the moves between steps
        // stay brief.
        EXPECT_GE (onStep, (int) path.size() * 3 / 4) << direction;

        std::vector<int> expected;
        // The expected walk includes the starting step: 4, 5, 6, 7, 8 upwards or 4, 3, 2, 1, 0
        // downwards.
        for (int s = 4; s != target + direction; s += direction)
            expected.push_back (s);
        EXPECT_EQ (visited, expected) << direction;
    }
}

TEST (VoiceGlide, eachVoiceOfAChordGlidesFromTheNoteOnBeforeIt)
{
    Rig rig;
    rig.context.params.wave1 = Waveform::sine;
    rig.context.params.glide = 2.0f;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (2400);
    rig.synth.noteOff (1, 60, 0.0f, true);
    rig.render (4800);

    // Three note-ons with no render between them.
    rig.synth.noteOn (1, 64, 0.8f);
    rig.synth.noteOn (1, 67, 0.8f);
    rig.synth.noteOn (1, 72, 0.8f);

    struct Expectation
    {
        int key;
        double fromCents;
        double toCents;
    };
    // Each voice glides from the note started just before it: 64 from 60, 67 from 64, 72 from 67.
    for (const Expectation e : { Expectation { 64, 0.0, 400.0 }, { 67, 400.0, 700.0 }, { 72, 700.0, 1200.0 } })
    {
        auto* voice = rig.voiceFor (e.key);
        ASSERT_NE (voice, nullptr);
        // Each voice is rendered alone for eight seconds, so only its own pitch is measured.
        const auto out = renderVoice (*voice, 8 * 48000);
        const double start = measuredCents (out, 0, 2048, rig.context.tuning);
        EXPECT_GT (start, e.fromCents) << e.key;
        // The start must lie within the first tenth of the way; e.g. for key 67, between 400 and
        // 430 cents.
        EXPECT_LT (start, e.fromCents + 0.1 * (e.toCents - e.fromCents)) << e.key;
        // After seven seconds the glide has arrived.
        EXPECT_NEAR (measuredCents (out, 7 * 48000, 24000, rig.context.tuning), e.toCents, 0.05) << e.key;
    }
}

TEST (VoiceGlide, aGlideOfHalfAMillisecondOrLessIsNone)
{
    Rig rig;
    // 0.0005 s is 24 samples at 48 kHz.
    rig.context.params.glide = 0.0005f;
    rig.synth.noteOn (1, 48, 0.8f);
    rig.render (2400);
    // Key 48 is still held, so a glide could start from it.
    rig.synth.noteOn (1, 72, 0.8f);
    auto* voice = rig.voiceFor (72);
    ASSERT_NE (voice, nullptr);
    const auto out = renderVoice (*voice, 2048);
    EXPECT_NEAR (measuredCents (out, 0, 2048, rig.context.tuning), 1200.0, 0.5);
}

// Root mean square from index from to the end; from must be below the size, or the division has
// nothing to average.
double rms (const std::vector<float>& samples, int from)
{
    double sum = 0.0;
    for (size_t i = (size_t) from; i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) (samples.size() - (size_t) from));
}

TEST (VoiceLevel, outputScaleVelocityAndUnisonLoudness)
{
    struct Case
    {
        const char* name;
        float sensitivity, velocity;
        int unison;
        double expectedRms;
    };
    const double full = 0.28 / std::sqrt (2.0); // a full-scale sine at the voice's output scale
    // The expectations fit a gain of (1 − s) + s·v²: s = 1 and v = 0.5 give 0.25, s = 0.5 and v =
    // 0.5 give 0.5 + 0.125 = 0.625, and s = 0 gives 1 whatever the velocity.
    const Case cases[] = {
        { "full level", 0.0f, 0.3f, 1, full },
        { "velocity squared", 1.0f, 0.5f, 1, full * 0.25 },
        { "half sensitivity", 0.5f, 0.5f, 1, full * 0.625 },
        { "unison keeps the loudness", 0.0f, 1.0f, 4, full },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = rig.context.params;
        p.wave1 = Waveform::sine;
        p.velocity = c.sensitivity;
        p.unison = c.unison;
        p.detune = 25.0f;
        rig.synth.noteOn (1, 69, c.velocity);
        const auto out = rig.render (4800 + 48000);
        // Detuned unison copies beat against each other, so their level gets a 10% tolerance
        // instead of 1%.
        EXPECT_NEAR (rms (out, 4800) / c.expectedRms, 1.0, c.unison == 1 ? 0.01 : 0.1) << c.name;
    }
}

TEST (VoiceLife, releaseFreesTheVoiceWhenTheAmplitudeHasDecayed)
{
    Rig rig;
    rig.context.params.release = 0.05f;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (4800);
    rig.synth.noteOff (1, 60, 0.0f, true);

    auto* voice = rig.voiceFor (60);
    ASSERT_NE (voice, nullptr);
    const auto tail = rig.render (1920); // 40 ms into a release that takes about 67
    EXPECT_TRUE (voice->isVoiceActive());
    // The last 256 samples still exceed 1e-4, so the release has not ended early.
    EXPECT_GT (std::abs (*std::max_element (tail.end() - 256, tail.end())), 0.0001f);

    // 2880 more samples bring the release to 100 ms in all, past its end.
    rig.render (2880);
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_EQ (rig.activeVoices(), 0);
    // Once the voice has ended, the output must be exactly zero.
    for (const float sample : rig.render (4800))
        ASSERT_EQ (sample, 0.0f);
}

TEST (VoiceLife, sustainZeroKeepsTheVoiceUntilRelease)
{
    Rig rig;
    rig.context.params.sustain = 0.0f;
    // A 10 ms decay to zero sustain silences the note long before the second is over, yet the
    // voice must stay active.
    rig.context.params.decay = 0.01f;
    rig.synth.noteOn (1, 60, 0.8f);
    rig.render (48000);
    EXPECT_EQ (rig.activeVoices(), 1);
    rig.synth.noteOff (1, 60, 0.0f, true);
    // 4800 samples, far longer than the 480-sample release.
    rig.render (4800);
    EXPECT_EQ (rig.activeVoices(), 0);
}

TEST (VoiceLife, aStolenVoiceRestartsExactlyLikeAFreshOne)
{
    // Everything a voice keeps between samples matters here: integrators,
    // a ringing filter, both envelopes, the LFO.
    const auto configure = [] (Rig& rig) {
        auto& p = rig.context.params;
        p.wave1 = Waveform::triangle;
        p.wave2 = Waveform::pulse;
        p.mix = 0.3f;
        p.cutoff = 400.0f;
        p.resonance = 0.95f;
        p.fenv = 0.5f;
        p.lfofilter = 0.3f;
        p.vibrato = 15.0f;
        p.attack = 0.01f;
    };

    // With one voice, note 67 must steal note 60's voice; the spare rig has a second voice that
    // has never played.
    Rig stealing (1), spare (2);
    for (auto* rig : { &stealing, &spare })
    {
        configure (*rig);
        rig->synth.noteOn (1, 60, 0.8f);
        // 4801 samples, not a multiple of the 256-sample block, so the last block before the steal
        // is a short one.
        rig->render (4801);
        rig->synth.noteOn (1, 67, 0.8f);
    }

    auto* stolen = stealing.voiceFor (67);
    auto* fresh = spare.voiceFor (67);
    ASSERT_NE (stolen, nullptr);
    ASSERT_NE (fresh, nullptr);
    // Confirms that note 60 has lost its voice.
    ASSERT_EQ (stealing.voiceFor (60), nullptr);

    const auto restarted = renderVoice (*stolen, 24000);
    // The stolen voice's output must match the unused voice's bit for bit.
    EXPECT_EQ (restarted, renderVoice (*fresh, 24000));
    // The restarted voice begins near silence, carrying nothing audible over from note 60.
    EXPECT_LT (std::abs (restarted[0]), 0.001f);
}

TEST (VoiceLife, aMonoBufferReceivesHalfTheSumOfBothSides)
{
    const auto configure = [] (Rig& rig) {
        // Unison spread and noise make the two sides differ.
        rig.context.params.unison = 3;
        rig.context.params.spread = 1.0f;
        rig.context.params.detune = 12.0f;
        rig.context.params.noise = 0.3f;
        rig.context.params.cutoff = 3000.0f;
        rig.synth.noteOn (1, 60, 0.8f);
        rig.synth.noteOn (1, 67, 0.8f);
    };
    Rig stereoRig, monoRig;
    configure (stereoRig);
    configure (monoRig);

    juce::MidiBuffer noMidi;
    juce::AudioBuffer<float> stereo (2, 2000);
    // The same settings rendered into a one-channel buffer.
    juce::AudioBuffer<float> mono (1, 2000);
    stereo.clear();
    mono.clear();
    stereoRig.synth.renderNextBlock (stereo, noMidi, 0, 2000);
    monoRig.synth.renderNextBlock (mono, noMidi, 0, 2000);

    float sideDifference = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        const float l = stereo.getSample (0, i);
        const float r = stereo.getSample (1, i);
        sideDifference = std::max (sideDifference, std::abs (l - r));
        // Tolerance of 1e-6 for rounding.
        ASSERT_NEAR (mono.getSample (0, i), 0.5f * (l + r), 1e-6f) << i;
    }
    EXPECT_GT (sideDifference, 0.01f); // the test would prove nothing with equal sides
}

TEST (VoiceLife, anIdleVoiceAndTheEndOfAReleaseLeaveTheBufferAlone)
{
    // A voice used directly, without a synthesiser, on a fresh context.
    VoiceContext context;
    BrausewindVoice voice (context);
    voice.setCurrentPlaybackSampleRate (sampleRate);

    juce::AudioBuffer<float> buffer (3, 1500);
    // Fills all three channels with a pattern of 0.25 plus multiples of 0.001, so any write shows
    // up.
    const auto fill = [&] {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 1500; ++i)
                buffer.setSample (ch, i, 0.25f + 0.001f * (float) ((i + ch) % 7));
    };
    const auto untouchedFrom = [&] (int start) {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = start; i < 1500; ++i)
                if (buffer.getSample (ch, i) != 0.25f + 0.001f * (float) ((i + ch) % 7))
                    return false;
        return true;
    };

    fill();
    // No note has started, so the render must leave everything as it was.
    voice.renderNextBlock (buffer, 0, 1500);
    EXPECT_TRUE (untouchedFrom (0));

    // A note released so briefly that it ends early in a long render: the
    // rest of the range and the third channel stay as they were.
    context.params.release = 0.001f;
    context.params.attack = 0.001f;
    BrausewindSound sound;
    // Wheel at the centre of its range, so no bend.
    voice.startNote (60, 1.0f, &sound, 8192);
    fill();
    voice.renderNextBlock (buffer, 0, 200);
    voice.stopNote (0.0f, true);
    // Renders from sample 200 to the end of the buffer, 1300 samples.
    voice.renderNextBlock (buffer, 200, 1300);
    // A 1 ms release is 48 samples, so everything from sample 600 on must be untouched, while the
    // earlier part carries the note.
    EXPECT_TRUE (untouchedFrom (600));
    EXPECT_FALSE (untouchedFrom (0));
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ (buffer.getSample (2, i), 0.25f + 0.001f * (float) ((i + 2) % 7));
}

TEST (VoiceRealTime, renderingWithNotesStartingAndSoundingAllocatesNothing)
{
    Rig rig;
    auto& p = rig.context.params;
    p.unison = 8;
    p.noise = 0.2f;
    p.drift = 10.0f;
    p.vibrato = 20.0f;
    p.glide = 0.1f;
    p.wave1 = Waveform::triangle;
    p.wave2 = Waveform::pulse;
    p.mix = 0.5f;

    const int blockSize = 1500; // longer than one chunk
    juce::AudioBuffer<float> buffer (2, blockSize);
    // Twenty note-ons 50 samples apart, at 0 to 950, then the wheel at 1100 and a note-off for key
    // 40 at 1200, all within the first block.
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i) // more notes than voices: stealing too
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i * 2, 0.7f), i * 50);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 1100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 1200);
    juce::MidiBuffer noMidi;

    // Counts allocations from here on, covering the first block and the twenty after it.
    testsupport::AllocationCounter counter;
    rig.synth.renderNextBlock (buffer, midi, 0, blockSize);
    for (int i = 0; i < 20; ++i)
        rig.synth.renderNextBlock (buffer, noMidi, 0, blockSize);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (rig.activeVoices(), 15); // all voices but the released one
}

TEST (VoiceSafety, absurdTuningStepsGiveFiniteOutputAndVoicesStillEnd)
{
    struct Case
    {
        const char* name;
        std::vector<double> steps;
        double stretch;
    };
    // Steps of ±1e300 cents, and a stretch on a 1e300-cent period, put pitches far outside any
    // finite frequency.
    const Case cases[] = {
        { "huge step", { 1e300, 200.0, 1200.0 }, 0.0 },
        { "huge negative step", { -1e300, 200.0, 1200.0 }, 0.0 },
        { "huge period, overflowing stretch", { 1e300 }, 5.0 },
        { "huge steps both ways", { 1e300, -1e300, 1e300 }, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Each case runs with keytrack 0 and 0.5.
        for (const float keytrack : { 0.0f, 0.5f })
        {
            Rig rig;
            auto& p = rig.context.params;
            p.keytrack = keytrack;
            p.glide = 0.05f;
            p.unison = 3;
            p.detune = 10.0f;
            p.resonance = 0.9f;
            rig.context.tuning.setSteps (c.steps.data(), (int) c.steps.size());
            rig.context.tuning.stretchCents = c.stretch;

            std::vector<float> out;
            // Seven notes in a row without note-offs, 2400 samples each, with glide between them.
            for (const int key : { 60, 61, 62, 59, 63, 64, 60 })
            {
                rig.synth.noteOn (1, key, 0.8f);
                const auto part = rig.render (2400);
                out.insert (out.end(), part.begin(), part.end());
            }
            // All notes are released with a tail; the 4800 samples after it must end every voice.
            rig.synth.allNotesOff (1, true);
            const auto tail = rig.render (4800);
            out.insert (out.end(), tail.begin(), tail.end());

            bool allFinite = true;
            for (const float sample : out)
                allFinite = allFinite && std::isfinite (sample);
            EXPECT_TRUE (allFinite) << c.name << ", keytrack " << keytrack;
            EXPECT_EQ (rig.activeVoices(), 0) << c.name << ", keytrack " << keytrack;

            // The context is still fit for a sane note afterwards.
            rig.context.tuning = Tuning();
            p.glide = 0.0f;
            p.unison = 1;
            rig.synth.noteOn (1, 69, 0.8f);
            const auto sane = rig.render (4800 + 24000);
            EXPECT_NEAR (measuredCents (sane, 4800, 24000, rig.context.tuning), 900.0, 0.05) << c.name;
        }
    }
}

} // namespace
