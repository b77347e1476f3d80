// Envelope, waveforms, filter and random draw of the voice.

#include "engine/VoiceBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace brausewind;

constexpr float rate = 48000.0f;

// Advances one sample per pass and returns the 1-based count of the advance after which the
// envelope first reports the wanted state, or -1 if it never does within the limit; a state that
// already holds before the first advance is not counted.
int samplesUntilState (Envelope& envelope, Envelope::State wanted, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        envelope.advance();
        if (envelope.state == wanted)
            return i;
    }
    return -1;
}

TEST (Envelope, attackIsALineOfTheSetTimeAndAtLeastOneSample)
{
    struct Case
    {
        float attackSeconds;
        int expectedSamples;
    };
    // Each case is seconds times the rate: 0.01 s gives 480 samples and 0.25 s gives 12000, while
    // one sample's worth, zero and a negative time all clamp to a single-sample attack.
    const Case cases[] = { { 0.01f, 480 }, { 0.25f, 12000 }, { 1.0f / rate, 1 }, { 0.0f, 1 }, { -3.0f, 1 } };

    for (const auto& c : cases)
    {
        Envelope envelope;
        envelope.setParameters (c.attackSeconds, 0.2f, 0.5f, 0.3f);
        envelope.state = Envelope::attack;
        const int samples = samplesUntilState (envelope, Envelope::decay, 100000);
        // The tolerance of one sample absorbs rounding when the per-sample step is added up to 1.
        EXPECT_NEAR (samples, c.expectedSamples, 1) << c.attackSeconds;
        // The attack must land exactly on full level when it hands over to decay, with no
        // overshoot.
        EXPECT_EQ (envelope.level, 1.0f);
    }

    // Usable before any setParameters: one-sample attack, full sustain.
    Envelope fresh;
    fresh.state = Envelope::attack;
    fresh.advance();
    EXPECT_EQ (fresh.state, Envelope::decay);
    for (int i = 0; i < 1000; ++i)
        fresh.advance();
    EXPECT_NEAR (fresh.level, 1.0f, 1e-6f);
}

TEST (Envelope, decayAndReleaseCoverAllButAThousandthInTheirTime)
{
    for (const float seconds : { 0.05f, 0.4f, 2.0f })
    {
        Envelope envelope;
        envelope.setParameters (0.0f, seconds, 0.25f, seconds);
        envelope.state = Envelope::decay;
        envelope.level = 1.0f;
        // The set time in whole samples: 0.05 s is 2400 samples, 2.0 s is 96000.
        const int length = (int) std::lround (seconds * rate);
        for (int i = 0; i < length; ++i)
            envelope.advance();
        // The distance above sustain is normalised by the 0.75 span, so after the set time it is
        // about e^-6.9 of its start, roughly one thousandth.
        EXPECT_NEAR ((envelope.level - 0.25f) / 0.75f, 0.001f, 0.0001f) << "decay " << seconds;
        // Decay has no separate sustain state to fall into; it keeps approaching the sustain level
        // in decay.
        EXPECT_EQ (envelope.state, Envelope::decay);

        envelope.state = Envelope::release;
        envelope.level = 1.0f;
        for (int i = 0; i < length; ++i)
            envelope.advance();
        EXPECT_NEAR (envelope.level, 0.001f, 0.0001f) << "release " << seconds;

        // From 0.001 down to 0.0001 takes another third of the time; then it is over.
        const int rest = samplesUntilState (envelope, Envelope::idle, length);
        // Going from 0.001 to 0.0001 is a factor of ten, so it takes ln 10 / 6.9, about 0.334, of
        // the set time.
        EXPECT_NEAR ((double) rest / length, std::log (10.0) / 6.9, 0.01) << seconds;
        // On entering idle the level is set to exactly zero rather than left at the tiny threshold
        // value.
        EXPECT_EQ (envelope.level, 0.0f);
    }
}

TEST (Envelope, aNewSampleRateCountsAtTheNextSetParameters)
{
    // The coefficients are only recomputed when an input changes; the rate is one.
    Envelope envelope;
    envelope.setParameters (0.01f, 0.2f, 0.5f, 0.3f);
    // With no sample rate set, the envelope's own default must be 48 kHz for this to serve as the
    // reference.
    const float rateAt48k = envelope.attackRate;
    envelope.sampleRate = 96000.0f;
    // The same times are passed again, yet the doubled rate must still halve the per-sample attack
    // step.
    envelope.setParameters (0.01f, 0.2f, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ (envelope.attackRate, rateAt48k / 2.0f);
    envelope.setParameters (0.02f, 0.2f, 0.5f, 0.3f);
    // Doubling the attack time halves the step again, so the step scales as 1 / (seconds * rate).
    EXPECT_FLOAT_EQ (envelope.attackRate, rateAt48k / 4.0f);
}

TEST (Envelope, sustainZeroHoldsTheNoteAndATinyReleaseEndsAtOnce)
{
    Envelope envelope;
    envelope.setParameters (0.001f, 0.01f, 0.0f, 0.5f);
    envelope.state = Envelope::attack;
    // One second at sustain zero lets the decay fall far below audibility while the state still
    // reads decay.
    for (int i = 0; i < 48000; ++i)
        envelope.advance();
    EXPECT_EQ (envelope.state, Envelope::decay);
    EXPECT_LT (envelope.level, 1e-6f);

    // This level is already under the 0.0001 end threshold, so a single release sample must finish
    // the note.
    envelope.level = 0.00009f;
    envelope.state = Envelope::release;
    envelope.advance();
    EXPECT_EQ (envelope.state, Envelope::idle);
    EXPECT_EQ (envelope.level, 0.0f);

    // Idle stays put.
    envelope.advance();
    EXPECT_EQ (envelope.state, Envelope::idle);
}

TEST (Waveforms, polyBlepResidualAtTheEdgesOfTheCycle)
{
    struct Case
    {
        float t, dt, expected;
    };
    // With dt 0.1, t 0.05 maps to 0.5 and gives 0.5 + 0.5 - 0.25 - 1 = -0.25, and t 0.95 maps to
    // -0.5 and gives 0.25 - 1 + 1 = 0.25; at t exactly dt or 1 - dt neither branch applies.
    const Case cases[] = {
        { 0.5f, 0.1f, 0.0f },   { 0.0f, 0.1f, -1.0f },  { 0.95f, 0.1f, 0.25f },
        { 0.05f, 0.1f, -0.25f }, { 0.1f, 0.1f, 0.0f }, { 0.9f, 0.1f, 0.0f }, // both comparisons strict
    };
    for (const auto& c : cases)
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-6f) << c.t << " " << c.dt;
}

TEST (Waveforms, shapesAtKnownPhasesAndUnknownShapesAreSilent)
{
    float state = 0.0f;
    const float dt = 0.01f;

    // Phases are taken far from any edge so no residual applies and the naive shapes show: sine
    // peaks at 0.25 and 0.75, the saw runs from -1 to 1, and the pulse is +1 below its width.
    EXPECT_NEAR (waveSample (Waveform::sine, 0.25f, dt, 0.5f, state), 1.0f, 1e-7f);
    EXPECT_NEAR (waveSample (Waveform::sine, 0.75f, dt, 0.5f, state), -1.0f, 1e-7f);
    EXPECT_NEAR (waveSample (Waveform::saw, 0.5f, dt, 0.5f, state), 0.0f, 1e-7f);
    EXPECT_NEAR (waveSample (Waveform::saw, 0.25f, dt, 0.5f, state), -0.5f, 1e-7f);
    EXPECT_EQ (waveSample (Waveform::pulse, 0.1f, dt, 0.2f, state), 1.0f);
    EXPECT_EQ (waveSample (Waveform::pulse, 0.5f, dt, 0.2f, state), -1.0f);

    // Width 0.5 is exactly the square, edges included.
    for (int i = 0; i < 1000; ++i)
    {
        const float phase = (float) i / 1000.0f;
        // The square is given width 0.9 on purpose, which it must ignore to match the 0.5 pulse.
        EXPECT_EQ (waveSample (Waveform::pulse, phase, 0.013f, 0.5f, state),
                   waveSample (Waveform::square, phase, 0.013f, 0.9f, state))
            << phase;
    }

    // The integrator state is made nonzero so that any write to it by an unknown shape would be
    // seen.
    state = 0.75f;
    for (const int wave : { 5, 17, -1 })
    {
        EXPECT_EQ (waveSample (wave, 0.3f, dt, 0.5f, state), 0.0f) << wave;
        EXPECT_EQ (state, 0.75f);
    }
}

TEST (Waveforms, edgesAreBandLimitedAndTheTriangleSwingsAboutTwo)
{
    // Around the saw's reset the residual rounds the jump off symmetrically
    // (naive values 0.96, -1 and -0.96).
    float state = 0.0f;
    const float dt = 0.05f;
    // At 0.98 the residual is 0.36, taking the naive 0.96 down to 0.6; at 0.0 it is -1, cancelling
    // the naive -1 to exactly 0.
    EXPECT_NEAR (waveSample (Waveform::saw, 0.98f, dt, 0.5f, state), 0.6f, 1e-6f);
    EXPECT_NEAR (waveSample (Waveform::saw, 0.0f, dt, 0.5f, state), 0.0f, 1e-6f);
    EXPECT_NEAR (waveSample (Waveform::saw, 0.02f, dt, 0.5f, state), -0.6f, 1e-6f);
    // The pulse's falling edge at its width gets the same treatment.
    EXPECT_NEAR (waveSample (Waveform::pulse, 0.28f, dt, 0.3f, state), 0.64f, 1e-6f);
    EXPECT_NEAR (waveSample (Waveform::pulse, 0.32f, dt, 0.3f, state), -0.64f, 1e-6f);

    // Triangle: a steady tone from a cold integrator settles centred with a swing of about 2.
    const float increment = 220.0f / rate;
    float phase = 0.0f;
    float triangle = 0.0f;
    std::vector<float> out;
    for (int i = 0; i < 48000; ++i)
    {
        out.push_back (waveSample (Waveform::triangle, phase, increment, 0.5f, triangle));
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
    float lowest = 1e9f, highest = -1e9f;
    double sum = 0.0;
    // Only the second half is measured, after the integrator's start from zero has settled.
    for (size_t i = 24000; i < out.size(); ++i)
    {
        lowest = std::min (lowest, out[i]);
        highest = std::max (highest, out[i]);
        sum += out[i];
    }
    EXPECT_NEAR (highest - lowest, 2.0f, 0.05f);
    EXPECT_NEAR (sum / 24000.0, 0.0, 0.02);
}

// Steady-state gain of one filter channel for a sine.
float filterGain (int type, float cutoff, float resonance, float toneHz)
{
    // Feeds four seconds of sine and keeps the largest absolute output from the second half, so
    // the onset transient does not count.
    const auto c = svfCoefficients (cutoff, rate, resonance);
    SvfState state;
    const int total = 4 * 48000;
    float peak = 0.0f;
    for (int i = 0; i < total; ++i)
    {
        const auto x = (float) std::sin (6.283185307179586 * toneHz * i / rate);
        const float y = svfProcess (state, x, c.g, c.k, type);
        if (i > total / 2)
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}

TEST (StateVariableFilter, gainsAtAndAwayFromTheCutoff)
{
    struct Case
    {
        int type;
        float cutoff, resonance, tone, expectedGain, tolerance;
    };
    // The expected gains follow from k: resonance 0 gives k 2, so 1/k is 0.5 at the cutoff, and
    // resonance 1 gives k 0.04, so 1/k is 25.
    const Case cases[] = {
        // Band-pass output is scaled by k: peak gain 1 whatever the resonance.
        { FilterType::bandpass, 1000.0f, 0.0f, 1000.0f, 1.0f, 0.005f },
        { FilterType::bandpass, 1000.0f, 0.5f, 1000.0f, 1.0f, 0.005f },
        { FilterType::bandpass, 100.0f, 1.0f, 100.0f, 1.0f, 0.005f },
        { FilterType::bandpass, 10000.0f, 1.0f, 10000.0f, 1.0f, 0.005f },
        // At resonance 1 the band is narrow.
        { FilterType::bandpass, 1000.0f, 1.0f, 1100.0f, 0.25f, 0.1f },
        // Low- and high-pass have 1/k at the cutoff, 1 far into their pass band.
        { FilterType::lowpass, 1000.0f, 0.0f, 1000.0f, 0.5f, 0.005f },
        { FilterType::lowpass, 2000.0f, 1.0f, 2000.0f, 25.0f, 0.2f },
        { FilterType::lowpass, 5000.0f, 0.3f, 50.0f, 1.0f, 0.005f },
        { FilterType::highpass, 1000.0f, 0.0f, 1000.0f, 0.5f, 0.005f },
        { FilterType::highpass, 50.0f, 0.3f, 5000.0f, 1.0f, 0.005f },
        { FilterType::lowpass, 100.0f, 0.0f, 10000.0f, 0.0f, 0.001f },
        // The notch removes the cutoff and passes the rest.
        { FilterType::notch, 1000.0f, 0.2f, 1000.0f, 0.0f, 0.002f },
        { FilterType::notch, 1000.0f, 0.2f, 50.0f, 1.0f, 0.01f },
        // Unknown types are the low-pass.
        { 7, 5000.0f, 0.3f, 50.0f, 1.0f, 0.005f },
        { 7, 100.0f, 0.0f, 10000.0f, 0.0f, 0.001f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (filterGain (c.type, c.cutoff, c.resonance, c.tone), c.expectedGain, c.tolerance)
            << "type " << c.type << " cutoff " << c.cutoff << " resonance " << c.resonance << " tone " << c.tone;
}

TEST (StateVariableFilter, stableAtFullResonanceOverTheWholeCutoffRange)
{
    // The top cutoff, 0.46 of the rate, is 22080 Hz, close to Nyquist where the coefficient grows
    // steepest.
    for (const float cutoff : { 16.0f, 440.0f, 0.46f * rate })
    {
        for (const int type : { 0, 1, 2, 3 })
        {
            const auto c = svfCoefficients (cutoff, rate, 1.0f);
            EXPECT_NEAR (c.k, 0.04f, 1e-6f);
            SvfState state;
            std::uint32_t seed = 12345;
            float loudest = 0.0f;
            for (int i = 0; i < 5 * 48000; ++i)
            {
                // One second of white noise in [-1, 1) excites the filter, followed by four
                // seconds of silence to let it ring out.
                const float x = i < 48000 ? 2.0f * nextRandom (seed) - 1.0f : 0.0f;
                loudest = std::max (loudest, std::abs (svfProcess (state, x, c.g, c.k, type)));
            }
            EXPECT_TRUE (std::isfinite (loudest));
            EXPECT_LT (loudest, 200.0f);
            // Four seconds after the input stopped the ringing is gone.
            EXPECT_LT (std::abs (state.ic1) + std::abs (state.ic2), 1e-3f) << cutoff << " " << type;
        }
    }

    // A resonance of zero or below gives the widest damping, k 2, and one above 1 is held at the
    // full-resonance k of 0.04.
    EXPECT_EQ (svfCoefficients (1000.0f, rate, 0.0f).k, 2.0f);
    EXPECT_EQ (svfCoefficients (1000.0f, rate, -1.0f).k, 2.0f);
    EXPECT_NEAR (svfCoefficients (1000.0f, rate, 3.0f).k, 0.04f, 1e-6f);
}

// Undoes y = x ^ (x << s) or y = x ^ (x >> s).
std::uint32_t undoShiftLeft (std::uint32_t y, int s)
{
    // Each pass recovers s more correct bits, so 32 / s + 1 passes cover all 32: 7 for a shift of
    // 5, 3 for 13, 2 for 17.
    std::uint32_t x = y;
    for (int i = 0; i < 32 / s + 1; ++i)
        x = y ^ (x << s);
    return x;
}

std::uint32_t undoShiftRight (std::uint32_t y, int s)
{
    std::uint32_t x = y;
    for (int i = 0; i < 32 / s + 1; ++i)
        x = y ^ (x >> s);
    return x;
}

TEST (RandomDraw, xorshiftSequenceAndItsRange)
{
    // Marsaglia's xorshift32 (13, 17, 5) from state 1.
    std::uint32_t state = 1;
    // Worked step: 1 ^ (1 << 13) is 8193, the right shift by 17 leaves it, and 8193 ^ (8193 << 5)
    // is 270369; the draw is that state over 2^24.
    EXPECT_EQ (nextRandom (state), (float) 270369 / 16777216.0f);
    EXPECT_EQ (state, 270369u);

    // The state that steps to all ones gives the largest draw: just below 1.
    std::uint32_t allOnes = undoShiftLeft (undoShiftRight (undoShiftLeft (0xFFFFFFFFu, 5), 17), 13);
    const float largest = nextRandom (allOnes);
    EXPECT_EQ (allOnes, 0xFFFFFFFFu);
    EXPECT_LT (largest, 1.0f);
    EXPECT_EQ (largest, 1.0f - 1.0f / 16777216.0f);

    std::uint32_t seed = 0x1234567u | 1u;
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const float r = nextRandom (seed);
        ASSERT_GE (r, 0.0f);
        ASSERT_LT (r, 1.0f);
        // Every draw is a whole multiple of 2^-24.
        ASSERT_EQ (r * 16777216.0f, std::floor (r * 16777216.0f));
        sum += r;
    }
    EXPECT_NEAR (sum / 100000.0, 0.5, 0.005);

    // Zero is a fixed point of xorshift: the state stays zero and every draw is 0.
    std::uint32_t zero = 0;
    EXPECT_EQ (nextRandom (zero), 0.0f);
    EXPECT_EQ (zero, 0u);
}

} // namespace
