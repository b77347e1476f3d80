// Rendering shortcuts that must not change what is heard: the filters of
// several voices stepping side by side, waveforms four samples at a time,
// and the vectorised soft clip.

#include "engine/BrausewindSynthesiser.h"
#include "engine/BrausewindVoice.h"
#include "engine/FilterLanes.h"
#include "engine/SoftClip.h"
#include "engine/WaveLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace brausewind;

// Sample rate for every Player; the filter-lane test further down passes 48000 to the coefficient
// function on its own.
constexpr double sampleRate = 48000.0;

// The settings that differ between cases; the Player constructor sets every other parameter the
// same way for both synthesiser classes.
struct Patch
{
    int ftype;
    int unison;
    float noise;
    float fenv;
};

// A synthesiser with its own context, so two of them play independently.
template <typename Synth>
struct Player
{
    // Every voice of this player is built with this context, and the patch is written into it
    // afterwards, so a player's voices share one set of settings and never see another player's.
    VoiceContext context;
    Synth synth;

    // Both kinds of player build sixteen voices, one sound and identical settings, so the
    // synthesiser class they are built on is the only difference left between them.
    explicit Player (const Patch& patch)
    {
        for (int i = 0; i < 16; ++i)
            synth.addVoice (new BrausewindVoice (context));
        synth.addSound (new BrausewindSound());
        synth.setCurrentPlaybackSampleRate (sampleRate);

        auto& p = context.params;
        p.ftype = patch.ftype;
        p.unison = patch.unison;
        p.noise = patch.noise;
        p.fenv = patch.fenv;
        p.resonance = 0.7f;
        p.cutoff = 1200.0f;
        p.vibrato = 15.0f;
        p.attack = 0.002f;
        p.release = 0.004f; // voices end inside chunks
    }

    // Notes start and stop at odd sample positions; blocks of odd sizes.
    std::vector<float> play (int voices)
    {
        // The six sizes repeat five times over the 30 blocks, so each channel gets 5 × 2403 =
        // 12015 samples and the whole output holds 24030; none is longer than the 1024-frame
        // buffer.
        const int blockSizes[] = { 700, 33, 512, 5, 1024, 129 };
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 1024);

        for (int block = 0; block < 30; ++block)
        {
            const int length = blockSizes[block % 6];
            juce::MidiBuffer midi;

            // Block 1 is 33 samples long; voice v starts note 40 + 5v at offset 3v mod 33, so nine
            // voices start at 0, 3, …, 24 with velocities 50 to 122, all inside the block and
            // within the MIDI range.
            if (block == 1)
                for (int v = 0; v < voices; ++v)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 5 * v, (juce::uint8) (50 + 9 * v)), (3 * v) % length);
            // Block 8 is 512 samples long; the even voices are released at offsets 7v mod 512,
            // e.g. 0, 14, 28, 42, 56, while the odd ones keep sounding.
            if (block == 8)
                for (int v = 0; v < voices; v += 2)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 5 * v), (7 * v) % length);
            // Block 12 bends the notes still sounding, 3000 being below the wheel's centre of
            // 8192, so the bend reaches voices in the middle of a note.
            if (block == 12)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 3000), 0);
            // The odd voices left over are all released at the very start of block 20.
            if (block == 20)
                for (int v = 1; v < voices; v += 2)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 5 * v), 0);

            // Cleared before each block, so the samples taken are only what the synthesiser adds
            // in this call.
            buffer.clear();
            synth.renderNextBlock (buffer, midi, 0, length);

            // Left, then right, of each block are appended in turn; both players use this layout,
            // so their outputs line up index by index.
            for (int c = 0; c < 2; ++c)
                out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + length);
        }

        return out;
    }
};

// Counts the representable floats between a and b by comparing their bit patterns as integers,
// which are ordered like the values when both share a sign; e.g. 1.0f and the next float above it
// give 1. Across signs only +0 and -0 count as equal, and any other pair gets the largest int.
int ulpDistance (float a, float b)
{
    std::int32_t x, y;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    if ((x < 0) != (y < 0))
        return a == b ? 0 : std::numeric_limits<int>::max();
    return std::abs (x - y);
}
} // namespace

// Each case builds a fresh pair of players, so both start from the same state, and the grouped
// path must then match stock juce::Synthesiser bit for bit.
TEST (VoiceGroups, filteringVoicesTogetherSoundsExactlyLikeRenderingThemOneByOne)
{
    // Each filter type appears once, paired with different unison counts, noise levels and
    // filter-envelope amounts of either sign.
    const Patch patches[] = {
        { FilterType::lowpass, 1, 0.0f, 0.2f },
        { FilterType::bandpass, 3, 0.4f, -0.5f },
        { FilterType::highpass, 8, 0.0f, 0.8f },
        { FilterType::notch, 2, 0.2f, 0.0f },
    };

    for (const auto& patch : patches)
    {
        // 1 to 9 voices: groups of four, pairs and an odd voice out.
        for (int voices = 1; voices <= 9; ++voices)
        {
            Player<BrausewindSynthesiser> grouped (patch);
            Player<juce::Synthesiser> oneByOne (patch);

            const auto expected = oneByOne.play (voices);
            const auto actual = grouped.play (voices);

            ASSERT_EQ (actual.size(), expected.size());
            // Differences are counted instead of stopping at the first one, so a failure reports
            // how many of the 24030 samples differ.
            int differing = 0;
            for (size_t i = 0; i < actual.size(); ++i)
                differing += actual[i] == expected[i] ? 0 : 1;

            EXPECT_EQ (differing, 0) << "filter " << patch.ftype << ", " << voices << " voices";
            // Keeps the comparison from passing on silence: index 6007 falls in the right channel
            // of block 6, after every note has started and before any is released, so a sounding
            // note is expected there.
            EXPECT_GT (std::abs (actual[actual.size() / 4]) + std::abs (actual[actual.size() / 3]), 0.0f);
        }
    }
}

// One scalar filter per channel is the reference; the portable ScalarLanes and the native
// FilterLanes must both give exactly its outputs.
TEST (VoiceGroups, filterLanesStepExactlyLikeOneFilterPerChannel)
{
    // Fixed seed, so a reported sample number points at the same input on every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

    // All filter states are declared inside this loop, so each filter type starts from fresh
    // integrators.
    for (const int type : { FilterType::lowpass, FilterType::bandpass, FilterType::highpass, FilterType::notch })
    {
        // Two voices, each with its own settings for both of its channels.
        const auto factorsFor = [] (float cutoff, float resonance)
        {
            const auto c = svfCoefficients (cutoff, 48000.0f, resonance);
            return svfFactors (c.g, c.k);
        };
        // Cutoffs and resonances far apart, so a lane that picked up the other voice's factors
        // would not go unnoticed.
        const SvfFactors first = factorsFor (300.0f, 0.9f);
        const SvfFactors second = factorsFor (9000.0f, 0.1f);

        // One reference state per channel: channels 0 and 1 belong to the first voice, 2 and 3 to
        // the second.
        SvfState reference[4];
        // The lane form keeps the two integrator states as separate lane values, each starting at
        // zero in every lane.
        ScalarLanes scalarIc1 = ScalarLanes::broadcast (0.0f), scalarIc2 = ScalarLanes::broadcast (0.0f);
        FilterLanes nativeIc1 = FilterLanes::broadcast (0.0f), nativeIc2 = FilterLanes::broadcast (0.0f);

        for (int i = 0; i < 2000; ++i)
        {
            // New, independent input for each of the four channels at every step.
            float x[4] = { signal (random), signal (random), signal (random), signal (random) };
            float expected[4];
            for (int c = 0; c < 4; ++c)
                expected[c] = svfProcess (reference[c], x[c], c < 2 ? first : second, type);

            float scalarOut[4], nativeOut[4];
            // Generic lambda: the same stepping code runs for both lane types, with L taken from
            // the state it is handed.
            const auto step = [&] (auto& ic1, auto& ic2, float* out)
            {
                using L = std::decay_t<decltype (ic1)>;
                const L y = [&]
                {
                    // loadPairs and pairs must put the first voice in lanes 0 and 1 and the second
                    // in lanes 2 and 3, matching the way the reference picks factors by channel.
                    const L in = L::loadPairs (x, x + 2);
                    const L a1 = L::pairs (first.a1, second.a1), a2 = L::pairs (first.a2, second.a2);
                    const L a3 = L::pairs (first.a3, second.a3), k = L::pairs (first.k, second.k);
                    const L two = L::broadcast (2.0f);
                    // The filter type is a template argument of svfStep, so the runtime type is
                    // mapped onto its four instantiations, with lowpass as the default branch.
                    switch (type)
                    {
                        case FilterType::bandpass: return svfStep<FilterType::bandpass> (ic1, ic2, in, a1, a2, a3, k, two);
                        case FilterType::highpass: return svfStep<FilterType::highpass> (ic1, ic2, in, a1, a2, a3, k, two);
                        case FilterType::notch: return svfStep<FilterType::notch> (ic1, ic2, in, a1, a2, a3, k, two);
                        default: return svfStep<FilterType::lowpass> (ic1, ic2, in, a1, a2, a3, k, two);
                    }
                }();
                y.storePairs (out, out + 2);
            };
            // Both lane types run on the same inputs but keep their own states, so any rounding
            // difference would compound over the 2000 samples.
            step (scalarIc1, scalarIc2, scalarOut);
            step (nativeIc1, nativeIc2, nativeOut);

            for (int c = 0; c < 4; ++c)
            {
                // Exact equality with no tolerance; the assertion stops at the first mismatch and
                // names the lane.
                ASSERT_EQ (scalarOut[c], expected[c]) << "type " << type << " sample " << i << " lane " << c;
                ASSERT_EQ (nativeOut[c], expected[c]) << "type " << type << " sample " << i << " lane " << c;
            }
        }
    }
}

TEST (VoiceGroups, waveformRunsGiveExactlyTheSamplesOfWaveSample)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> anyPhase (0.0f, 1.0f);

    // The wave numbers are used as they stand; increments go from zero up to 0.45 of a cycle per
    // sample, and the widths include a pulse near each end of the cycle.
    for (const int wave : { 0, 1, 2, 3, 4, 7 })
        for (const float increment : { 0.0f, 1.0e-4f, 0.013f, 0.2f, 0.45f })
            for (const float width : { 0.5f, 0.07f, 0.93f })
            {
                // Edges of the cycle and of the pulse, then random phases; 37 is no multiple of 4.
                std::vector<float> phases { 0.0f, increment, increment * 0.5f, 1.0f - increment, 1.0f - 0.5f * increment,
                                            width, width - 0.5f * increment, width + 0.5f * increment, 0.5f, 0.999999f };
                // Random phases fill up the list after the edge cases.
                while (phases.size() < 37)
                    phases.push_back (anyPhase (random));
                // Keeps every phase in [0, 1) by using the largest float below 1; e.g. with
                // increment 0 the phase 1.0 becomes that float, and with width 0.07 and increment
                // 0.2 the phase width − 0.1 becomes 0.
                for (auto& phase : phases)
                    phase = std::clamp (phase, 0.0f, std::nextafter (1.0f, 0.0f));

                std::vector<float> actual (phases.size());
                // Both forms start from the same triangle state value.
                float runTriangle = 0.25f, sampleTriangle = 0.25f;
                // One call renders all 37 samples.
                waveformRun (wave, actual.data(), phases.data(), (int) phases.size(), increment, width, runTriangle);

                // waveSample is called in the run's order, with the same sampleTriangle variable
                // passed on every call.
                for (size_t i = 0; i < phases.size(); ++i)
                    ASSERT_EQ (actual[i], waveSample (wave, phases[i], increment, width, sampleTriangle))
                        << "wave " << wave << " increment " << increment << " width " << width << " phase " << phases[i];
                // After the last sample, the run's triangle state must equal the one left by the
                // sample-by-sample calls.
                EXPECT_EQ (runTriangle, sampleTriangle);
            }
}

// tanhOf is measured against double-precision tanh rounded to float.
TEST (SoftClip, tanhIsWithinOneUnitInTheLastPlaceAndNeverLeavesTheUnitRange)
{
    // Largest ULP distance seen and the input that produced it, reported once after both sweeps.
    int worst = 0;
    float worstAt = 0.0f;

    const auto check = [&] (float x)
    {
        const float actual = tanhOf (x);
        const auto exact = (float) std::tanh ((double) x);
        const int distance = ulpDistance (actual, exact);
        if (distance > worst)
        {
            worst = distance;
            worstAt = x;
        }
        // A failing ASSERT here leaves only the lambda, so the sweep goes on and the worst
        // distance is still gathered.
        ASSERT_LE (std::abs (actual), 1.0f) << x;
    };

    // Step of 2^-12: every x in ±12 is a multiple of it and exactly representable, so the sweep
    // hits 98305 exact points with no drift.
    for (float x = -12.0f; x <= 12.0f; x += 1.0f / 4096.0f)
        check (x);
    // Geometric sweep from just below the smallest normal float up to 1, about 8800 points, each
    // also checked negated, covering the range where tanh x lies close to x.
    for (float x = 1.0e-38f; x < 1.0f; x *= 1.01f)
    {
        check (x);
        check (-x);
    }

    // At most one unit in the last place over both sweeps.
    EXPECT_LE (worst, 1) << "at " << worstAt;

    EXPECT_EQ (tanhOf (0.0f), 0.0f);
    // Saturation gives exactly 1, not the float just below it.
    EXPECT_EQ (tanhOf (1.0e30f), 1.0f);
    EXPECT_EQ (tanhOf (-std::numeric_limits<float>::infinity()), -1.0f);
    // A NaN would reach the host as is; the clip makes it a full-scale sample.
    EXPECT_EQ (std::abs (tanhOf (std::numeric_limits<float>::quiet_NaN())), 1.0f);

    // The block form gives the same as sample by sample.
    std::vector<float> block { -3.0f, -0.2f, 0.0f, 1.0e-3f, 0.7f, 20.0f, 4.5f };
    const auto copy = block;
    // applyTanh works in place over the whole array; the copy keeps the inputs for the comparison.
    applyTanh (block.data(), (int) block.size());
    for (size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ (block[i], tanhOf (copy[i]));

    // Silence passes untouched, signs of zero included.
    float silence[5] { 0.0f, -0.0f, 0.0f, -0.0f, 0.0f };
    applyTanh (silence, 5);
    // Indices 1 and 3 must keep their negative sign and index 0 its positive one.
    EXPECT_TRUE (std::signbit (silence[1]) && std::signbit (silence[3]) && ! std::signbit (silence[0]));
}
